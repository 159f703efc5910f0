// The tests' own expectations of the game, read from tests/expected.h, where the C++ tests
// and tools find them too: the hole layout, what each kind is worth, the round's length and
// the art's files.
// A value that cannot be found there stops the test.
'use strict';
const fs = require('node:fs');
const path = require('node:path');

const header = fs.readFileSync(path.join(__dirname, '..', 'expected.h'), 'utf8').replace(/\/\/.*$/gm, '');

// `constexpr TYPE NAME = VALUE;` or `constexpr TYPE NAME[] = {...};`: the text of the value.
function value(name) {
  const found = new RegExp(`constexpr \\w+ ${name}(?:\\[\\])? = ([^;]*);`).exec(header);
  if (!found) throw new Error(`tests/expected.h has no ${name}`);
  return found[1].trim();
}
const numbers = text => text.replace(/^\{|\}$/g, '').split(',').map(n => {
  if (!/^\s*-?\d+\s*$/.test(n)) throw new Error(`not a number in tests/expected.h: ${n}`);
  return Number(n);
});
const rows = name => [...value(name).slice(1, -1).matchAll(/\{([^{}]*)\}/g)].map(row => row[1]);
const file = name => /^\{\s*"([^"]+)"/.exec(value(name))[1];

const CELL = Number(value('kCell')), AIM_X = Number(value('kAimX')), AIM_Y = Number(value('kAimY'));
const ROUND_SECONDS = Number(value('kRoundSeconds'));
const HOLE_X = numbers(value('kHoleX')), HOLE_Y = numbers(value('kHoleY'));
const KINDS = rows('kKindTable').map(numbers);

module.exports = {
  CELL, HOLE_X, HOLE_Y,
  AIM_X, AIM_Y,  // a point well inside a hole's target box, from its cell's top left
  // The clock's text while a round is under way: 残り and a second before the round's length.
  PLAY_TEXT: new RegExp(`残り(${[...Array(ROUND_SECONDS).keys()].map(s => String(s).padStart(2, '0')).join('|')})秒`),
  POINTS: KINDS.map(kind => kind[0]),  // a kind's points in normal play
  BOMB: Number(value('kBomb')),
  FILES: {background: file('kBackgroundBmp'), holes: file('kHoleSheetBmp'), legend: file('kLegendBmp'),
          pointer: file('kPointerBmp')},
};

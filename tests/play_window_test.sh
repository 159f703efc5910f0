#!/usr/bin/env bash
# A whole round played in a real window by a bot that sees only the window's pixels and
# clicks through XTest (tests/tools/playbot.cpp), with the game's sound recorded.
# Snapshots (PNG), the bot's report and the recording go to $QUIBBET_PLAY_DIR when it is
# set, otherwise to a temporary directory that is kept only when the test fails.
PROJECT_ROOT=$1 QUIBBET=$2 XCLOSE=$3 PLAYBOT=$4
source "$(dirname "$0")/lib_display.sh"
start_xvfb

out=${QUIBBET_PLAY_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/quibbet-play.XXXXXX")}
mkdir -p "$out/shots"
echo "snapshots, report and sound in $out"

launched=$(date +%s%N)
start_game_recording "$out/audio.raw"
note_growth "$out/audio.raw" >"$out/audio-growth.txt" &
bot_status=0
(cd "$PROJECT_ROOT" && timeout 330 "$PLAYBOT" "$GAME_WINDOW" --art tool --shots "$out/shots" --timeout 300) \
  >"$out/report.txt" || bot_status=$?
wait_game 30
cat "$out/report.txt"
for shot in "$out"/shots/*.ppm; do convert "$shot" "${shot%.ppm}.png" && rm "$shot"; done

value() { bot_value "$out/report.txt" "$1"; }
[ "$bot_status" = 0 ] || fail "the bot did not play to the end (status $bot_status)"
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS: $(cat "$GAME_ERR")"
[ "$(value end_banner_seen)" = 1 ] || fail "the end banner never showed"
hits=$(value hits) normal_hits=$(value normal_hits)
[ "$hits" -ge 1 ] && [ "$(value believed_score)" -gt 0 ] || fail "no points scored in a whole round"
[ "$(value most_targets_in_normal_play)" -le 3 ] || fail "more than three targets at once in normal play"
[ "$(value token_seen_before_full_gauge)" = 0 ] || fail "the bonus token flew while the gauge was not full"
if [ "$(value rapid_modes)" -ge 1 ]; then
  [ "$(value rapid_hits)" -ge 1 ] || fail "rapid-hit mode, but not one hit in it"
  [ "$(value most_targets_in_rapid_mode)" -gt 3 ] || fail "rapid-hit mode never filled more than three holes"
else
  echo "note: the bot did not get into rapid-hit mode this time (gauge full: $(value gauge_seen_full))"
fi

# The sound: silent through the 3 s lead-in (nothing can be hit), then one hit sound of
# 0.15 s for each hit; hits close together run into one burst, so bursts can be fewer
# than hits but not more. Loose bounds: a loaded machine delays sound and pointer alike.
# The lead-in is 180 frames, which never come faster than 60 a second: the first sound
# reaches the file 3 s after the launch or later, however busy the machine. Timed by the
# clock as the file grew, not by the silence at the recording's start, which ends where
# the audio thread naps (1.5 s into a silence) and so says nothing of the lead-in's end.
first=$(first_sound_byte "$out/audio.raw")
sounded=$(awk -v b="$first" -v t0="$launched" '$2 > b {printf "%.2f\n", ($1 - t0) / 1e9; exit}' "$out/audio-growth.txt")
read -r bursts sound_seconds < <(sound_bursts "$out/audio.raw")
echo "sound: $(audio_seconds "$out/audio.raw") s recorded, the first in the file ${sounded:-never} s after the launch," \
  "$bursts bursts lasting $sound_seconds s together, for $hits hits ($normal_hits in normal play)"
[ -n "$sounded" ] || fail "no sound in the recording"
awk -v s="$sounded" 'BEGIN {exit !(s >= 3.0)}' || fail "sound in the lead-in: the first reached the file $sounded s after the launch"
[ "$bursts" -ge 1 ] || fail "no hit sound in the recording"
[ "$bursts" -le $((hits + 2 + hits / 10)) ] || fail "$bursts bursts of sound for $hits hits"
[ "$bursts" -ge $((normal_hits / 4)) ] || fail "only $bursts bursts of sound for $normal_hits hits in normal play"
awk -v s="$sound_seconds" -v h="$hits" 'BEGIN {exit !(s <= 0.25 * h + 1)}' \
  || fail "$sound_seconds s of sound for $hits hits of a 0.15 s sound"

[ -n "${QUIBBET_PLAY_DIR:-}" ] || rm -rf "$out"
echo "PASS"

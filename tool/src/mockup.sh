#!/usr/bin/env bash
# Composes two 800x600 mock-up frames from the files in tool/, with every layer
# where the game draws it:  mockup.sh [OUTDIR]  (default /tmp)
#   OUTDIR/quibbet-play.png  a round in progress (rapid-hit bar, hover, token)
#   OUTDIR/quibbet-start.png the first seconds (start banner, normal bar)
#   OUTDIR/quibbet-count.png the lead-in countdown ("3")
#   OUTDIR/quibbet-end.png   the end banner
set -euo pipefail
export PATH="/usr/bin:$PATH"
t="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-/tmp}"
w="$(mktemp -d)"; trap 'rm -rf "$w"' EXIT
font=/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf

key() { convert "$1" -alpha set -transparent '#FF00FF' "$w/$2.png"; }
key "$t/ana.bmp" ana; key "$t/start.bmp" start; key "$t/haiten.bmp" haiten
key "$t/ami.bmp" ami; key "$t/pwaku.bmp" pwaku; key "$t/powar.bmp" powar
key "$t/renda.bmp" renda; key "$t/carsol.bmp" carsol
cell() { convert "$w/ana.png" -crop "138x138+$((138 * $1))+0" +repage "$w/cell$1.png"; }
for k in 0 1 2 3 4 5 6 7; do cell $k; done
holes=(147,150 331,150 515,150 55,288 239,288 423,288 607,288 147,426 331,426 515,426)

# frame  KINDS(10)  BAR_ROW  BAR_LEN  BANNER_FRAME(-1 none)  HOVER_HOLE  OUT  TOKEN_X,Y|-  HUD1 HUD2 STRIKE
frame() {
    local kinds=($1) row=$2 len=$3 bf=$4 hover=$5 dst=$6 token=$7 hud1=$8 hud2=$9 strike=${10}
    local a=(convert "$t/haikei.bmp" "$w/haiten.png" -geometry +0+0 -composite)
    for i in 0 1 2 3; do
        local ty=$((13 + 38 * i)) tx=90 txt=$((3 - i))
        [ $i = 3 ] && { tx=83; txt=-1; }
        a+=(\( -background none -fill white -font "$font" -pointsize 16 "label:$txt" \) -geometry "+$tx+$((ty - 2))" -composite)
    done
    if [ "$len" -gt 0 ]; then
        a+=(\( "$w/powar.png" -crop "${len}x20+0+$row" +repage \) -geometry +113+3 -composite)
    fi
    a+=("$w/pwaku.png" -geometry +110+0 -composite)
    if [ "$bf" -ge 0 ] && [ "$bf" -lt 4 ]; then
        a+=(\( "$w/start.png" -crop "640x200+0+$((200 * bf))" +repage \) -geometry +80+0 -composite)
    fi
    for i in $(seq 0 9); do
        local x=${holes[$i]%,*} y=${holes[$i]#*,}
        if [ "$i" = "$hover" ]; then a+=("$w/ami.png" -geometry "+$((x - 3))+$((y + 20))" -composite); fi
        a+=("$w/cell${kinds[$i]}.png" -geometry "+$x+$y" -composite)
    done
    [ "$token" != - ] && a+=("$w/renda.png" -geometry "+${token%,*}+${token#*,}" -composite)
    [ "$bf" = 4 ] && a+=(\( "$w/start.png" -crop 640x200+0+800 +repage \) -geometry +80+200 -composite)
    a+=(\( -background none -fill white -font "$font" -pointsize 16 "label:$hud1" \) -geometry +580+3 -composite)
    a+=(\( -background none -fill white -font "$font" -pointsize 16 "label:$hud2" \) -geometry +580+23 -composite)
    # pointer over the hovered hole
    local hx=${holes[$hover]%,*} hy=${holes[$hover]#*,}
    local mx=$((hx + 55)) my=$((hy + 60))
    if [ "$strike" = 1 ]; then
        a+=(\( "$w/carsol.png" -crop 26x26+26+0 +repage \) -geometry "+$((mx - 2))+$((my - 15))" -composite)
    else
        a+=(\( "$w/carsol.png" -crop 26x26+0+0 +repage \) -geometry "+$mx+$((my - 11))" -composite)
    fi
    "${a[@]}" "$dst"
    echo "$dst"
}

frame "1 0 5 3 0 7 6 0 4 2" 20 170 -1 4 "$out/quibbet-play.png" 650,205 "残り41秒20" "現在57点" 0
frame "0 0 0 5 0 0 0 0 3 0" 0 120 3 8 "$out/quibbet-start.png" - "残り59秒02" "現在0点" 1
frame "0 0 0 0 0 0 0 0 0 0" 0 0 0 1 "$out/quibbet-count.png" - "残り60秒00" "現在0点" 0
frame "0 6 0 0 1 0 7 0 0 0" 0 240 4 5 "$out/quibbet-end.png" - "残り0秒00" "現在123点" 0

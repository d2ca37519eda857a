#!/usr/bin/env bash
# Draws the window's images into resources/PNG. Run again after changing a picture here;
# the PNGs are committed, so a build never needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/PNG"

# One dark palette for every picture: the window's grey, its button grey and one blue accent.
panel='rgb(57,57,57)'
button='rgb(72,72,73)'
edge='rgb(150,150,150)'
accent='rgb(65,105,225)'
accentHi='rgb(100,149,237)'
font=DejaVu-Sans-Bold

# -strip keeps timestamps out of the files, so regenerating changes nothing that did not change.
out() { convert "${@:1:$#-1}" -strip "${@: -1}"; }

# Title bar buttons, 27 x 27: rounded grey tile with a white glyph.
out -size 27x27 xc:none -fill "$button" -stroke "$edge" -strokewidth 1 -draw 'roundrectangle 1,1 25,25 5,5' \
    -stroke white -strokewidth 2 -draw 'line 8,8 18,18' -draw 'line 18,8 8,18' MainClose.png
out -size 27x27 xc:none -fill "$button" -stroke "$edge" -strokewidth 1 -draw 'roundrectangle 1,1 25,25 5,5' \
    -stroke white -strokewidth 2 -draw 'line 8,17 18,17' MainMin.png

# Logo, 156 x 28: the product name in white with a blue response-curve swoosh.
out -size 156x28 xc:none \
    -fill none -stroke "$accent" -strokewidth 2 -draw 'bezier 4,25 50,17 100,29 152,21' \
    -stroke none -fill white -font "$font" -pointsize 16 -gravity north -annotate +0+0 'KORVELONIA' \
    UI_LOGO.png

# Menu indicator, 9 x 6: a down arrow, grey at rest and blue under the mouse.
out -size 9x6 xc:none -fill 'rgb(200,200,200)' -draw 'polygon 0,0 8,0 4,5' DownNor.png
out -size 9x6 xc:none -fill "$accentHi" -draw 'polygon 0,0 8,0 4,5' DownOn.png

# Frequency step buttons, 7 x 6.
out -size 7x6 xc:none -fill 'rgb(200,200,200)' -draw 'polygon 0,5 6,5 3,0' UpdownUpNor.png
out -size 7x6 xc:none -fill "$accentHi" -draw 'polygon 0,5 6,5 3,0' UpdownUpOn.png
out -size 7x6 xc:none -fill 'rgb(200,200,200)' -draw 'polygon 0,0 6,0 3,5' UpdownDnNor.png
out -size 7x6 xc:none -fill "$accentHi" -draw 'polygon 0,0 6,0 3,5' UpdownDnOn.png

# Band marker, 11 x 11: a white dot with a blue ring, visible on every curve colour.
out -size 11x11 xc:none -fill white -stroke "$accent" -strokewidth 2 -draw 'circle 5,5 5,1' Marker.png

# Crossover markers, 16 x 16: a round badge with H or L, blue while held.
badge() {
    out -size 16x16 xc:none -fill "$1" -stroke white -strokewidth 1 -draw 'circle 7.5,7.5 7.5,0.5' \
        -stroke none -fill white -font "$font" -pointsize 10 -gravity center -annotate +0+0 "$2" "$3"
}
badge "$button" H H_Nor.png
badge "$accent" H H_On.png
badge "$button" L L_Nor.png
badge "$accent" L L_On.png

# Scene manager background, 563 x 311: a title band over a dark vertical gradient.
out -size 563x311 gradient:'rgb(62,62,64)'-'rgb(36,36,38)' \
    -fill 'rgb(27,27,27)' -draw 'rectangle 0,0 562,44' \
    -fill "$accent" -draw 'rectangle 0,44 562,45' \
    SenceManage.png

# Check-box indicators of the routing dialog, 16 x 16.
out -size 16x16 xc:none -fill "$panel" -stroke "$edge" -strokewidth 1 -draw 'roundrectangle 1,1 14,14 3,3' \
    checkbox-unchecked.png
out -size 16x16 xc:none -fill "$accent" -stroke "$edge" -strokewidth 1 -draw 'roundrectangle 1,1 14,14 3,3' \
    -fill none -stroke white -strokewidth 2 -draw 'polyline 4,8 7,11 12,4' checkbox-checked.png

#!/usr/bin/env bash
# Makes the picture files VxImageTypeSizeUtilTest reads, with tools that share no code with the
# reader: ImageMagick, netpbm, libjpeg-turbo (cjpeg, jpegtran) and exiftool. The files are kept in
# the repository; run this only to make them anew. Every picture is 7 x 5 pixels (a thumbnail
# 3 x 2), so a width and a height read in the wrong place show.
#   Debian: imagemagick netpbm libjpeg-turbo-progs libimage-exiftool-perl
set -euo pipefail
cd "$(dirname "$0")"
convert=${CONVERT:-/usr/bin/convert} # the real ImageMagick, not another convert on the path
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

le32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) \
    $((($1 >> 16) & 255)) $((($1 >> 24) & 255)))"; }
u32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }

# A bitmap with its information header cut to the first $3 bytes of the source's (the later
# versions only add fields at the end), the offsets moved to match.
bmp_with_header() {
    local source=$1 target=$2 size=$3
    local old pixels
    old=$(u32 "$source" 14)
    pixels=$(u32 "$source" 10)
    {
        printf 'BM'
        le32 $(($(stat -c %s "$source") - old + size))
        le32 0
        le32 $((pixels - old + size))
        le32 "$size"
        tail -c +19 "$source" | head -c $((size - 4))
        tail -c +$((14 + old + 1)) "$source"
    } >"$target"
}

# The same bitmap stored top-down: the height negated and the rows in the other order.
bmp_top_down() {
    local source=$1 target=$2
    local pixels width height bits stride
    pixels=$(u32 "$source" 10)
    width=$(u32 "$source" 18)
    height=$(u32 "$source" 22)
    bits=$(od -An -tu2 -j 28 -N2 "$source" | tr -d ' ')
    stride=$((((width * bits + 31) / 32) * 4))
    {
        head -c 22 "$source"
        le32 $((-height))
        head -c "$pixels" "$source" | tail -c +27
        for ((row = height - 1; row >= 0; row--)); do
            tail -c +$((pixels + row * stride + 1)) "$source" | head -c "$stride"
        done
    } >"$target"
}

"$convert" -size 7x5 gradient:red-blue -depth 8 "$work/picture.ppm"
"$convert" -size 3x2 xc:orange "$work/thumbnail.jpg"

# PNG
"$convert" "$work/picture.ppm" png24:png-rgb.png
"$convert" "$work/picture.ppm" -interlace PNG png24:png-interlaced.png
"$convert" "$work/picture.ppm" -colors 4 png8:png-palette.png

# GIF: both versions, and an animation whose frames are smaller than its screen
"$convert" "$work/picture.ppm" gif87:gif-87a.gif
"$convert" "$work/picture.ppm" gif:gif-89a.gif
"$convert" -size 7x5 xc:white \( -size 3x2 xc:blue -repage +2+1 \) -loop 0 gif:gif-animated.gif

# BMP: OS/2 core header (12), Windows information header (40), version 5 (124), and bit fields
"$convert" "$work/picture.ppm" bmp2:bmp-core-12.bmp
ppmtobmp -os2 "$work/picture.ppm" >bmp-core-12-palette.bmp 2>/dev/null
"$convert" "$work/picture.ppm" bmp3:bmp-info-40.bmp
ppmtobmp -windows "$work/picture.ppm" >bmp-info-40-palette.bmp 2>/dev/null
"$convert" "$work/picture.ppm" bmp:bmp-v5-124.bmp
"$convert" "$work/picture.ppm" -define bmp:subtype=RGB565 bmp:bmp-v5-124-rgb565.bmp
# The version 2, 3 and 4 headers (52, 56, 108) that other programs write, made from the bit
# field bitmap; and top-down bitmaps
bmp_with_header bmp-v5-124-rgb565.bmp bmp-v2-52.bmp 52
bmp_with_header bmp-v5-124-rgb565.bmp bmp-v3-56.bmp 56
bmp_with_header bmp-v5-124.bmp bmp-v4-108.bmp 108
bmp_top_down bmp-info-40.bmp bmp-info-40-top-down.bmp
bmp_top_down bmp-v5-124.bmp bmp-v5-124-top-down.bmp

# JPEG: the codings libjpeg-turbo writes, and segments before the frame header
"$convert" "$work/picture.ppm" -quality 90 jpeg-baseline.jpg
cjpeg -quality 2 "$work/picture.ppm" >jpeg-extended.jpg # 16-bit tables: extended sequential
jpegtran -progressive jpeg-baseline.jpg >jpeg-progressive.jpg
jpegtran -arithmetic jpeg-baseline.jpg >jpeg-arithmetic.jpg
jpegtran -arithmetic -progressive jpeg-baseline.jpg >jpeg-arithmetic-progressive.jpg
"$convert" "$work/picture.ppm" -colorspace Gray jpeg-gray.jpg
"$convert" "$work/picture.ppm" -colorspace CMYK jpeg-cmyk.jpg
"$convert" "$work/picture.ppm" -comment "made for the header test" jpeg-comment.jpg
cp jpeg-baseline.jpg jpeg-exif-thumbnail.jpg
exiftool -q -overwrite_original "-ThumbnailImage<=$work/thumbnail.jpg" -Artist=test \
    jpeg-exif-thumbnail.jpg

# Every file must be what the tools that read pictures take it for.
for file in *.png *.gif *.bmp *.jpg; do
    echo "$file $("$convert" "$file[0]" -format '%wx%h' info:)"
done

#!/usr/bin/env bash
# Writes the licence of the GNU Unifont file a package ships into DIR: unifont-LICENSE.txt
# (WHAT says which file that is and how it was made) and GPL-2.txt.
#   scripts/unifont-licence.sh DIR WHAT
set -euo pipefail
dir=$1 what=$2
{
  echo "$what"
  echo "GNU Unifont, Japanese version $(dpkg-query -W -f='${Version}' fonts-unifont) (Debian's fonts-unifont)."
  echo
  echo "The font's own licence notice (its name table):"
  echo "  Copyright (C) 1998-2022 Roman Czyborra, Paul Hardy, Qianqian Fang, Andrew Miller,"
  echo "  Johnnie Weaver, David Corbett, Nils Moskopp, Rebecca Bettencourt, et al."
  echo "  Dual license: SIL Open Font License version 1.1, and GNU GPL version 2 or later"
  echo "  with the GNU Font Embedding Exception."
  echo "It is shipped here under GPL-2+ with the font embedding exception; the full text of"
  echo "the GNU GPL version 2 is in GPL-2.txt beside this file."
  echo
  echo "Debian's copyright file for the package follows."
  echo "----------------------------------------------------------------------------"
  cat /usr/share/doc/fonts-unifont/copyright
} >"$dir/unifont-LICENSE.txt"
cp /usr/share/common-licenses/GPL-2 "$dir/GPL-2.txt"

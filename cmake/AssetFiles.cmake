# The files the game loads from tool/, read from the one list of them: the rows of
# src/shell/assets.h, each {kSlot, "./tool/NAME", ...}.
#   include(cmake/AssetFiles.cmake), then quibbet_asset_files(VAR): VAR holds the names
#   cmake -P cmake/AssetFiles.cmake: prints the names, one a line (for the scripts)
#   cmake -DSLOT=kBannerSheet -P cmake/AssetFiles.cmake: prints that slot's name
#   cmake -DWEB_CARD=ON -P cmake/AssetFiles.cmake: prints the web card's pictures (below)
#   cmake -DWEB_PICTURES=ON -P cmake/AssetFiles.cmake: prints every picture, the card's first
#   cmake -DWEB_SOUNDS=ON -P cmake/AssetFiles.cmake: prints every sound
set(QUIBBET_ASSET_LIST ${CMAKE_CURRENT_LIST_DIR}/../src/shell/assets.h)
cmake_path(NORMAL_PATH QUIBBET_ASSET_LIST)

# Sets `names` to the files and `slots` to their slots, in the list's order.
function(quibbet_asset_rows names slots)
  file(STRINGS ${QUIBBET_ASSET_LIST} rows REGEX "{k[A-Za-z]+, \"\\./tool/[^\"/]+\"")
  if(NOT rows)
    message(FATAL_ERROR "no {kSlot, \"./tool/NAME\"} rows in ${QUIBBET_ASSET_LIST}")
  endif()
  set(found_names "")
  set(found_slots "")
  foreach(row IN LISTS rows)
    string(REGEX MATCH "{(k[A-Za-z]+), \"\\./tool/([^\"/]+)\"" row "${row}")
    list(APPEND found_slots ${CMAKE_MATCH_1})
    list(APPEND found_names ${CMAKE_MATCH_2})
  endforeach()
  set(${names} ${found_names} PARENT_SCOPE)
  set(${slots} ${found_slots} PARENT_SCOPE)
endfunction()

# The web page's title card shows these pictures, background first, before the program is
# there.
set(QUIBBET_WEB_CARD_SLOTS kBackground kLegend)

# Sets `var` to the files of QUIBBET_WEB_CARD_SLOTS, in that order.
function(quibbet_web_card_files var)
  quibbet_asset_rows(names slots)
  set(card "")
  foreach(slot IN LISTS QUIBBET_WEB_CARD_SLOTS)
    list(FIND slots ${slot} at)
    list(GET names ${at} name)
    list(APPEND card ${name})
  endforeach()
  set(${var} ${card} PARENT_SCOPE)
endfunction()

# Sets `var` to every picture, the card's first. The web page fetches them itself as
# lossless WebP (package-web/stamp-site.sh puts them beside it), a quarter smaller than the BMP
# gzipped, and hands them to the program as the BMP of tool/; its data file leaves them out.
function(quibbet_web_picture_files var)
  quibbet_web_card_files(card)
  quibbet_asset_rows(names slots)
  list(FILTER names INCLUDE REGEX "\\.bmp$")
  list(REMOVE_ITEM names ${card})
  set(${var} ${card} ${names} PARENT_SCOPE)
endfunction()

# Sets `var` to every sound. The web page fetches them itself as FLAC (lossless, a fifth of
# the WAV gzipped) and hands them to the program as the WAV of tool/, as it does the pictures.
function(quibbet_web_sound_files var)
  quibbet_asset_rows(names slots)
  list(FILTER names INCLUDE REGEX "\\.wav$")
  set(${var} ${names} PARENT_SCOPE)
endfunction()

function(quibbet_asset_files var)
  quibbet_asset_rows(names slots)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUIBBET_ASSET_LIST})  # a new row configures anew
  set(${var} ${names} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  quibbet_asset_rows(names slots)
  if(WEB_CARD)
    quibbet_web_card_files(names)
  elseif(WEB_PICTURES)
    quibbet_web_picture_files(names)
  elseif(WEB_SOUNDS)
    quibbet_web_sound_files(names)
  elseif(DEFINED SLOT)
    list(FIND slots "${SLOT}" at)
    if(at LESS 0)
      message(FATAL_ERROR "no asset file in slot ${SLOT}")
    endif()
    list(GET names ${at} names)
  endif()
  list(JOIN names "\n" lines)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${lines}")
endif()

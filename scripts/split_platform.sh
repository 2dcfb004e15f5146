#!/usr/bin/env bash
# Moves platform/ into one folder per library (platform/rt/, platform/core/, ... as the libraries
# platform_<name> are called), writes platform/CMakeLists.txt with each library's sources
# listed, rewrites every "platform/<file>" path in the tracked files to its new folder, and
# sorts the include blocks again (scripts/format.sh). Run once, on a clean checkout whose tree
# is formatted; it stages everything with git mv / git add and commits nothing.
#   scripts/split_platform.sh
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -d platform/rt ]; then
  echo "platform/ is split already" >&2
  exit 1
fi
if ! git diff --quiet || ! git diff --cached --quiet; then
  echo "the checkout has changes: commit or stash them first" >&2
  exit 1
fi

# Each library's folder and the file names (without extension) it holds. Headers without a
# source go with the library that uses them lowest: event.hpp with the loop, host.hpp with the
# forms, the control helpers with the controls.
declare -A folder_of=(
  [rt]=rt [rt_array]=rt [rt_error]=rt [ansi]=rt
  [clock]=core [random]=core [reactor]=core [event]=core
  [files]=files [files_growing]=files [ini]=files
  [picture]=picture [picture_bmp]=picture [picture_gif]=picture [picture_jpeg]=picture
  [picture_png]=picture [picture_codecs]=picture
  [control]=controls [control_array]=controls [control_common]=controls [control_files]=controls
  [controls]=controls [grid]=controls [richtext]=controls
  [form]=forms [app]=forms [menu]=forms [host]=forms [scripted_host]=forms [timer]=forms
  [dialog]=forms
  [tcp]=tcp [tcp_lobby]=tcp [net_config]=tcp
  [web]=web [html]=web
  [desktop]=desktop
)

# Every source file of platform/ must have a folder: a new one is added to the table above.
moves=()
for f in platform/*.cpp platform/*.hpp; do
  name=$(basename "$f")
  stem=${name%.*}
  dir=${folder_of[$stem]:-}
  if [ -z "$dir" ]; then
    echo "no library folder for $f: add it to folder_of in $0" >&2
    exit 1
  fi
  moves+=("$name:$dir")
done

for m in "${moves[@]}"; do
  name=${m%%:*}
  dir=${m#*:}
  mkdir -p "platform/$dir"
  git mv "platform/$name" "platform/$dir/$name"
done

# The sources of a library, one per line, indented.
sources() {
  (cd platform && ls "$1"/*.cpp) | sed 's/^/  /'
}
cat > platform/CMakeLists.txt <<CMAKE
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(GIF REQUIRED)

# The layer is split into small libraries, one folder each, so that each can be built and tested
# alone (tests/platform/<folder>/); \`platform\` is all of them.
function(platform_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" \${ARGN})
  add_library(platform_\${name} STATIC \${A_SOURCES})
  target_link_libraries(platform_\${name} PUBLIC \${A_DEPS})
endfunction()

platform_library(rt SOURCES
$(sources rt)
)
platform_library(core DEPS platform_rt SOURCES
$(sources core)
)
platform_library(files DEPS platform_rt SOURCES
$(sources files)
)
platform_library(picture DEPS platform_rt platform_files JPEG::JPEG PNG::PNG GIF::GIF SOURCES
$(sources picture)
)
platform_library(controls DEPS platform_rt platform_core platform_files platform_picture SOURCES
$(sources controls)
)
platform_library(forms DEPS platform_controls SOURCES
$(sources forms)
)
platform_library(tcp DEPS platform_core SOURCES
$(sources tcp)
)
# The page loader's library is opened on the first load, not linked: only its header is needed
# here.
platform_library(web DEPS platform_core \${CMAKE_DL_LIBS} SOURCES
$(sources web)
)
target_include_directories(platform_web PRIVATE \${CURL_INCLUDE_DIRS})
platform_library(desktop DEPS platform_files SOURCES
$(sources desktop)
)

add_library(platform INTERFACE)
target_link_libraries(platform INTERFACE
  platform_rt platform_core platform_files platform_picture platform_controls platform_forms
  platform_tcp platform_web platform_desktop Threads::Threads)
CMAKE
git add platform/CMakeLists.txt

# "platform/<file>" becomes "platform/<folder>/<file>" wherever a tracked text names it (the
# include lines, comments, scripts); "tests/platform/..." and the new paths are left alone.
expr=""
for m in "${moves[@]}"; do
  name=${m%%:*}
  dir=${m#*:}
  expr+="s{(?<![\\w/.])platform/\\Q$name\\E(?![\\w.])}{platform/$dir/$name}g;"
done
git ls-files -z | xargs -0 grep -lIZ 'platform/' -- | xargs -0 -r perl -pi -e "$expr"
git add -u

# The include blocks are sorted by path, and the paths have changed.
bash scripts/format.sh
git add -u
echo "platform/ split into $(ls -d platform/*/ | wc -l) folders; review with git status, then build and commit."

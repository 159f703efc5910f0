# Sourced by the web build scripts: what Debian's emscripten needs from the environment.
# emcc runs its optimiser passes under /usr/bin/node, which may be a newer Node than
# Debian's own that does not search Debian's module folder (acorn lives there).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

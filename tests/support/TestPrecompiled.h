// What nearly every test source reads, parsed once per build tree and loaded
// as a precompiled header ahead of each test source (see
// quill_add_unit_test). GCC takes a precompiled header only when nothing has
// been read before it, so this one opens with GLGuard.h, which the engine's
// own files get as a forced include: the tests that load this header get it
// from here instead, first as before.
#pragma once

#include "Managers/System/GLGuard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "Global/Global.h"

#include "TestSupport.h"

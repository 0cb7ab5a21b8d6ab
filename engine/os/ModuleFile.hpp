#pragma once
// Where one of the game's modules (a shared object it opens when first needed) is: installed
// (lib/spinshot/modules of the binary's prefix), beside the binary (a build), or where the build
// put it (`built`: tests and tools run from other folders). Empty when it is in none of them.
#include <string>

namespace spin {

std::string moduleFile(const char* name, const char* built);

}  // namespace spin

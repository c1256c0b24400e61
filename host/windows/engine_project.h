// What the host gives the engine: where the engine finds its assets, its data file and the
// application module, and the entry arguments. The paths are relative; the engine resolves them
// against the folder that holds the program.
#pragma once

#include <string>
#include <vector>

namespace ktl {

struct EngineProject {
    std::string assetsPath = "data\\uihost_assets";
    std::string icuDataPath = "data\\icudtl.dat";
    std::string appModulePath = "data\\app.so";
    // The engine's default entry of the application module.
    const char *entrypoint = nullptr;
    std::vector<std::string> entryArguments;
};

} // namespace ktl

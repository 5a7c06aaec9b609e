// The platform halves of the three plug-ins. Each is a class that registers itself with the
// registrar that the host asks for under the class's own name.
#pragma once

namespace brindle {

class PluginRegistrar;

// Drag and drop of files and folders onto the window.
class DropTargetPlugin {
  public:
    static void registerWithRegistrar(PluginRegistrar& registrar);
};

// Open several files; choose a folder.
class FileDialogsPlugin {
  public:
    static void registerWithRegistrar(PluginRegistrar& registrar);
};

// The per-user key-value store, delivered asynchronously.
class PreferenceStorePlugin {
  public:
    static void registerWithRegistrar(PluginRegistrar& registrar);
};

} // namespace brindle

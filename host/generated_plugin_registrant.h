// Registers the platform halves of Brindle's plug-ins with the engine's registry.
#pragma once

namespace brindle {

class PluginRegistry;

// Drag and drop, file dialogs, preference store, in that order, each with the registrar asked for
// under its class's name.
void RegisterGeneratedPlugins(PluginRegistry& registry);

} // namespace brindle

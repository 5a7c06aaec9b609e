// The App's entry, run by the engine view: the App's half of the plug-in registration, then
// `main`.
#pragma once

namespace brindle {

class EngineView;
class PluginRegistry;

// Takes up the platform halves that the host published for the file dialogs and for the
// preference store, in that order, and registers them for the page. Each registration is guarded
// on its own: a failure is told in one console line naming the plug-in, and the next goes on.
// Drag and drop needs nothing here: the screen's drop areas take Qt's drag events themselves.
void registerPlugins(PluginRegistry& registry);

// Runs the application with a new MyApp as its root, in `engine`.
void main(EngineView& engine);

} // namespace brindle

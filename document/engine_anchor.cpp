// Gives the engine library one source of its own, so it exists even when a
// folder has nothing to contribute yet.
namespace Tavu { int engineAnchor() { return 0; } }

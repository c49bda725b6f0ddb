#pragma once
// Serves the http and https schemes of engine::WebRequest through the engine's HTTP client.
namespace engine {

// Registers the handler for "http" and "https" (idempotent). The host calls it once at start-up.
void RegisterHttpWebRequests();
// Removes them again (tests).
void UnregisterHttpWebRequests();

}  // namespace engine

#pragma once
// Where the build-time configuration record comes from in this client: the built-in resource
// "RuntimeData" (a text entry such as "resources/runtimedata.json" of the built-in archive).
// The host calls this once at start, before anything reads the record.
void UseBuiltinRuntimeData();

#pragma once

#include <functional>

class HttpEngine;

// Runs the set-up hook on an engine the send handler has just created; by default it does nothing.
void SetUpEngine(HttpEngine& engine);

// Tests replace the hook to shorten the engines' time limits or to make creation fail; nullptr
// restores the default.
void SetEngineSetUp(std::function<void(HttpEngine&)> setUp);

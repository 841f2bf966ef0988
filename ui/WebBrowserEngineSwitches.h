#pragma once

// Switches of the browser engine that hold for the whole process. Must run before the application object exists:
// the engine reads them once, when it starts.

// A page's peer connections send no UDP of their own: they reach their peers and servers only over TCP, through
// the proxy when one is set. The request filter never sees that traffic, so it must not leave past the proxy.
void KeepBrowserUdpBehindProxy();

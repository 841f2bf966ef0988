#pragma once

// Switches of the browser engine that hold for the whole process. Must run before the application object exists:
// the engine reads them once, when it starts.

// A page's peer connections send no UDP of their own: they reach their peers and servers only over TCP, through
// the proxy when one is set. The request filter never sees that traffic, so it must not leave past the proxy.
void KeepBrowserUdpBehindProxy();

// The engine refuses to start its sandbox as root and ends the process; as root it starts without one.
void DisableBrowserSandboxForRoot();
// Whether DisableBrowserSandboxForRoot turned the sandbox off: the window says so once.
bool BrowserSandboxDisabledForRoot();
// The status bar's note when it did.
extern const char kBrowserSandboxOffNote[];

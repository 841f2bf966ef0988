#pragma once

// The browser control draws through an OpenGL context that every widget window shares. Qt and the browser
// engine make it while the application object is built, and making it loads the graphics driver: tens of
// milliseconds before the first paint, paid even by a user who never opens a page. These two calls move that
// cost to the browser's first use.

// Sets the context up without making it. Must run before the application object exists.
void DeferBrowserGraphics();

// Makes the context, once; a no-op when it was not deferred. Must run before the browser's first profile.
void MakeBrowserGraphics();

#pragma once

// Fontconfig reads its configuration and font caches at the first font the program asks for, which is the main
// window's first text; the application object needs no font. These read them on a worker thread while that object
// is made. Fontconfig guards its one configuration itself: a font asked for before the worker ends finds it loaded
// or loads it alike.
void StartFontConfigLoad();
// Waits for the worker; before the first font is asked for.
void FinishFontConfigLoad();

#pragma once

#include <QRect>
#include <optional>
#include <string>

// "x,y,width,height" as the settings file keeps a window's place; nothing for anything else or a size no screen
// shows.
std::optional<QRect> ParseWindowGeometry(const std::string& text);
std::string WindowGeometryText(const QRect& geometry);

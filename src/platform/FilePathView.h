// Paths between Qt and the core. The core keeps a path as the file system's bytes, Qt as Unicode; a
// path crosses only through these two, never through the code-page conversion meant for texts.
#pragma once

#include <QString>
#include <string>

namespace vx {

QString PathToQt(const std::string& path);
std::string PathFromQt(const QString& path);

} // namespace vx

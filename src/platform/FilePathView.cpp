// Paths through Qt's own file-name encoding.
#include "platform/FilePathView.h"

#include <QFile>

namespace vx {

QString PathToQt(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string PathFromQt(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace vx

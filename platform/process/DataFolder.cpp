/*
 * Finds the files that come with the program by testing which paths exist, starting from the
 * folder of the executable. ShippedFile tries the path it is given and only then asks
 * DataDirectory.
 */
#include "platform/process/DataFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace platform {

std::string DataDirectory() {
    QString app = QCoreApplication::applicationDirPath();
    for (const QString& candidate :
         {app + QStringLiteral("/../share/vemosss"), app + QStringLiteral("/data")})
        if (QFile::exists(candidate)) return candidate.toStdString();
    // With neither folder there, the answer is a path that does not exist.
    return (app + QStringLiteral("/data")).toStdString();
}

std::string ShippedFile(const std::string& besideProgram) {
    const QString path = QString::fromStdString(besideProgram);
    if (QFile::exists(path)) return besideProgram;
    const QString installed = QString::fromStdString(DataDirectory()) + '/' + QFileInfo(path).fileName();
    return QFile::exists(installed) ? installed.toStdString() : besideProgram;
}

} // namespace platform

#include "records/JpegHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageIOPlugin>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>

namespace pictarn {

namespace {

bool servesJpeg(const QJsonObject &metaData)
{
    const QJsonArray keys = metaData.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray();
    return keys.contains(QLatin1String("jpeg"));
}

// The same plugin Qt's own lookup would find: built-in ones first, then the plugin
// folders in library path order. Loading through QPluginLoader shares the instance Qt
// already holds.
QImageIOPlugin *findJpegPlugin()
{
    for (const QStaticPlugin &plugin : QPluginLoader::staticPlugins()) {
        if (servesJpeg(plugin.metaData()))
            if (auto *io = qobject_cast<QImageIOPlugin *>(plugin.instance()))
                return io;
    }
    for (const QString &libraryPath : QCoreApplication::libraryPaths()) {
        const QDir folder(libraryPath + QLatin1String("/imageformats"));
        for (const QString &name : folder.entryList(QDir::Files)) {
            QPluginLoader loader(folder.filePath(name));
            if (!servesJpeg(loader.metaData()))
                continue;
            if (auto *io = qobject_cast<QImageIOPlugin *>(loader.instance()))
                return io;
        }
    }
    return nullptr;
}

} // namespace

std::unique_ptr<QImageIOHandler> createJpegHandler(QIODevice *device)
{
    static QImageIOPlugin *const plugin = findJpegPlugin();
    if (!plugin || !(plugin->capabilities(device, QByteArrayLiteral("jpeg")) & QImageIOPlugin::CanRead))
        return nullptr;
    return std::unique_ptr<QImageIOHandler>(plugin->create(device, QByteArrayLiteral("jpeg")));
}

} // namespace pictarn

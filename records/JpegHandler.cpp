// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/JpegHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageIOPlugin>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QThread>

namespace pictarn {

namespace {

bool servesJpeg(const QJsonObject &metaData)
{
    const QJsonArray keys = metaData.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray();
    return keys.contains(QLatin1String("jpeg"));
}

// A plugin first loaded by a build worker would belong to that short-lived thread; Qt's own
// lookup later moves plugins to the main thread and can only do so from their own thread.
QImageIOPlugin *settledInMainThread(QImageIOPlugin *plugin)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && plugin->thread() == QThread::currentThread() && app->thread() != QThread::currentThread()
        && !plugin->parent())
        plugin->moveToThread(app->thread());
    return plugin;
}

// The same plugin Qt's own lookup would find: built-in ones first, then the plugin
// folders in library path order. Loading through QPluginLoader shares the instance Qt
// already holds.
QImageIOPlugin *findJpegPlugin()
{
    for (const QStaticPlugin &plugin : QPluginLoader::staticPlugins()) {
        if (servesJpeg(plugin.metaData()))
            if (auto *io = qobject_cast<QImageIOPlugin *>(plugin.instance()))
                return settledInMainThread(io);
    }
    for (const QString &libraryPath : QCoreApplication::libraryPaths()) {
        const QDir folder(libraryPath + QLatin1String("/imageformats"));
        for (const QString &name : folder.entryList(QDir::Files)) {
            QPluginLoader loader(folder.filePath(name));
            if (!servesJpeg(loader.metaData()))
                continue;
            if (auto *io = qobject_cast<QImageIOPlugin *>(loader.instance()))
                return settledInMainThread(io);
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

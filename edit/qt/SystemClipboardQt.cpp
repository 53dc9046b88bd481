// VQtSystemClipboard: the desktop clipboard carrying our clipboard data under a type of our own.
#include "edit/qt/SystemClipboardQt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// Put and Get fetch Qt's clipboard on each call, while a dataChanged handler raises the generation
// by which readers notice a change. Without an application object nothing is connected and the
// generation stays 0.
VQtSystemClipboard::VQtSystemClipboard() {
    if (!QGuiApplication::instance()) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        generation = 1;
        watch = QObject::connect(clipboard, &QClipboard::dataChanged, [this] { ++generation; });
    }
}

VQtSystemClipboard::~VQtSystemClipboard() {
    // The handler captures this, so left connected it would raise the counter of a destroyed
    // object.
    QObject::disconnect(watch);
}

void VQtSystemClipboard::Put(const std::vector<uint8_t>& payload) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    auto* data = new QMimeData;
    data->setData(kMimeType, QByteArray(reinterpret_cast<const char*>(payload.data()),
                                        qsizetype(payload.size())));
    // The clipboard takes ownership of the data, so it isn't deleted here.
    clipboard->setMimeData(data);
}

std::optional<std::vector<uint8_t>> VQtSystemClipboard::Get() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return std::nullopt;
    const QMimeData* data = clipboard->mimeData();
    if (!data || !data->hasFormat(kMimeType)) return std::nullopt;
    const QByteArray bytes = data->data(kMimeType);
    // Present but empty data gives an empty vector, not nullopt.
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

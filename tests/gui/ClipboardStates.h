#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QString>

// What the clipboard holds before a paste.
enum class Clip {
    Text,
    // No data at all: the offscreen clipboard after clear().
    Nothing,
    // Data without a single format: what X hands over while no program owns the clipboard.
    NoOwner,
    ImageOnly,
};

inline void PutOnClipboard(Clip clip, const QString& text = QString())
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    switch (clip) {
    case Clip::Text:
        clipboard->setText(text);
        break;
    case Clip::Nothing:
        clipboard->clear();
        break;
    case Clip::NoOwner:
        clipboard->setMimeData(new QMimeData);
        break;
    case Clip::ImageOnly: {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        clipboard->setImage(picture);
        break;
    }
    }
}

#pragma once

#include "util/LineSource.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <cstdint>
#include <memory>

// The text of bytes [from, to) of a source as received (its line breaks as they came), decoded from the source's
// charset a chunk at a time, so that only the result grows with the range.
QByteArray SourceTextUtf8(const LineSource& source, uint64_t from, uint64_t to);
QString SourceText(const LineSource& source, uint64_t from, uint64_t to);

// Mime data of the text of a range, on the clipboard as UTF-8 bytes: no UTF-16 copy of a huge selection.
QMimeData* SourceTextMimeData(const LineSource& source, uint64_t from, uint64_t to);

// The same, decoded only when a program asks for it: X11's primary selection, offered at every change of the
// selection. It follows the source weakly, so it keeps no replaced body alive and gives nothing once it is gone.
class LazySourceTextMimeData : public QMimeData
{
    Q_OBJECT

public:
    LazySourceTextMimeData(std::weak_ptr<const LineSource> source, uint64_t from, uint64_t to);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::weak_ptr<const LineSource> m_source;
    uint64_t m_from;
    uint64_t m_to;
};

#include "ui/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString fromGbk(std::string_view text)
{
    QStringDecoder decoder("GB18030");
    return decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

Text toGbk(const QString& text)
{
    // A lone surrogate or a zero character has no place in a text: both
    // become U+FFFD, whose GB18030 form is all high bytes and is refused like
    // any other non-ASCII character.
    QString clean = text;
    for (qsizetype i = 0; i < clean.size(); ++i) {
        const QChar c = clean.at(i);
        if (c.isHighSurrogate() && i + 1 < clean.size() && clean.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || c.unicode() == 0) clean[i] = QChar::ReplacementCharacter;
    }
    QStringEncoder encoder("GB18030");
    const QByteArray bytes = encoder.encode(clean);
    return Text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

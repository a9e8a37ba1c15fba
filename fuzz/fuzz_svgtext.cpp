// The SVG surface's escaping of texts and attribute values, read back by
// Qt's XML reader: any bytes give a well-formed document, and a text of
// characters XML can hold, as valid UTF-8, reads back as itself, in the
// element's content and in an attribute (the font family) alike. The input
// is the family, a NUL byte, then the text.
#include <QString>
#include <QXmlStreamReader>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "finding.h"
#include "tgrout.h"
#include "tsvggrout.h"

namespace {

// Measures every text as one cell, so that each gets its element.
class FixedMeasure : public TGrOut {
public:
    void Clear() override {}
    std::int32_t TextHeight(const std::string&) override { return 12; }
    std::int32_t TextWidth(const std::string&) override { return 30; }
    std::int32_t Width() override { return 601; }
    std::int32_t Height() override { return 305; }
    void LineTo(std::int32_t, std::int32_t) override {}
    void MoveTo(std::int32_t, std::int32_t) override {}
    void TextOut(std::int32_t, std::int32_t, std::int32_t, const std::string&) override {}
};

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Valid UTF-8 of characters XML allows: what must come back unchanged.
bool Representable(std::string_view bytes) {
    const QString decoded = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    if (decoded.toUtf8() != QByteArray(bytes.data(), qsizetype(bytes.size()))) return false;
    for (const char32_t c : decoded.toUcs4())
        if (!IsXmlChar(c)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string family(nul == std::string_view::npos ? std::string_view()
                                                           : input.substr(0, nul));
    const std::string text(nul == std::string_view::npos ? input : input.substr(nul + 1));

    FixedMeasure measure;
    TSvgGrOut svg(&measure, TSvgFont{family, 12, 10});
    svg.TextOut(5, 7, 1, text);
    const std::string document = svg.Svg();

    QXmlStreamReader reader(QByteArray(document.data(), qsizetype(document.size())));
    bool sawText = text.empty();
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"text")
            continue;
        sawText = true;
        const QString readFamily = reader.attributes().value(QLatin1String("font-family")).toString();
        const QString readText = reader.readElementText();
        if (reader.hasError()) break;
        if (Representable(family) && readFamily.toStdString() != family)
            Finding("family " + Quoted(family) + " read back as " +
                    Quoted(readFamily.toStdString()));
        if (Representable(text) && readText.toStdString() != text)
            Finding("text " + Quoted(text) + " read back as " + Quoted(readText.toStdString()));
    }
    if (reader.hasError())
        Finding("family " + Quoted(family) + ", text " + Quoted(text) + " gave a document Qt " +
                "cannot read: " + reader.errorString().toStdString());
    if (!sawText) Finding("text " + Quoted(text) + " left no text element");
    return 0;
}

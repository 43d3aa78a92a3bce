// Writes a catalogue in which every translation is its source text between markers
// ("⟦Refresh⟧"), from one of the client's .ts files: a test that shows the window in that
// catalogue finds every visible text that does not pass through it.
// usage: make_marker_catalogue IN.ts OUT.ts

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>

namespace {

constexpr int kNumerusForms = 2; // the language of the input (German) has two

// Returns 1, so a caller can write `return Fail(...)` and end the program with that exit status
// once the message is on stderr.
int Fail(const QString &text)
{
    std::fprintf(stderr, "make_marker_catalogue: %s\n", qPrintable(text));
    return 1;
}

// An element's text, where lupdate writes a control character as <byte value="xd"/>.
QString ReadText(QXmlStreamReader &reader)
{
    QString text;
    // The end tag that stops this loop is the element's own, because skipCurrentElement() below
    // consumes the one of each <byte>. atEnd() also turns true on malformed or truncated input,
    // which keeps the loop from running on after an error.
    while (reader.readNext() != QXmlStreamReader::EndElement && !reader.atEnd()) {
        if (reader.isCharacters()) {
            text += reader.text();
        } else if (reader.isStartElement() && reader.name() == u"byte") {
            // The leading x is dropped and the rest read as hexadecimal: "xd" becomes "d", then
            // 13, a carriage return.
            text += QChar(reader.attributes().value(QStringLiteral("value")).mid(1).toUInt(nullptr, 16));
            reader.skipCurrentElement();
        }
    }
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The program's own name counts as the first argument, hence three for two files.
    if (args.size() != 3)
        return Fail(QStringLiteral("usage: make_marker_catalogue IN.ts OUT.ts"));
    QFile in(args.at(1));
    if (!in.open(QIODevice::ReadOnly))
        return Fail(in.fileName() + QStringLiteral(": ") + in.errorString());
    QFile out(args.at(2));
    // Opening empties the output before any input is parsed, so a parse error further on leaves a
    // partial catalogue behind, along with exit status 1.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Fail(out.fileName() + QStringLiteral(": ") + out.errorString());

    QXmlStreamReader reader(&in);
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeDTD(QStringLiteral("<!DOCTYPE TS>"));
    // These two carry state from one element to a later one of the same message: <message> sets
    // numerus, <source> sets the text, and <translation> uses both. A <source> therefore has to
    // come before its <translation>.
    QString source;
    bool numerus = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView name = reader.name();
            if (name == u"TS") {
                writer.writeStartElement(QStringLiteral("TS"));
                writer.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
                writer.writeAttribute(QStringLiteral("language"), QStringLiteral("de"));
            } else if (name == u"context") {
                writer.writeStartElement(QStringLiteral("context"));
            } else if (name == u"name") {
                // readElementText() also consumes the closing tag, so the end-element branch below
                // does not see it.
                writer.writeTextElement(QStringLiteral("name"), reader.readElementText());
            } else if (name == u"message") {
                numerus = reader.attributes().value(QStringLiteral("numerus")) == u"yes";
                writer.writeStartElement(QStringLiteral("message"));
                if (numerus)
                    writer.writeAttribute(QStringLiteral("numerus"), QStringLiteral("yes"));
            } else if (name == u"source") {
                source = ReadText(reader);
                writer.writeTextElement(QStringLiteral("source"), source);
            } else if (name == u"comment") {
                writer.writeTextElement(QStringLiteral("comment"), reader.readElementText());
            } else if (name == u"translation") {
                // Passes over the old translation up to its end tag. Neither its text nor its
                // attributes reach the output.
                reader.skipCurrentElement();
                const QString marked = u"\u27E6" + source + u"\u27E7";
                writer.writeStartElement(QStringLiteral("translation"));
                if (numerus) {
                    // A plural message needs one entry per plural form of the catalogue's
                    // language, here "de". Both get the same marked text.
                    for (int i = 0; i < kNumerusForms; ++i)
                        writer.writeTextElement(QStringLiteral("numerusform"), marked);
                } else {
                    writer.writeCharacters(marked);
                }
                writer.writeEndElement();
            }
        } else if (reader.isEndElement()) {
            const QStringView name = reader.name();
            // Closes just the elements that were opened above and left open for their children.
            // The others were closed where they were written, and one call too many would close
            // their parent instead. Elements the loop does not know write nothing at either end.
            if (name == u"TS" || name == u"context" || name == u"message")
                writer.writeEndElement();
        }
    }
    // The loop ends on a parse error just as it does at the end of the document; this check tells
    // the two apart.
    if (reader.hasError())
        return Fail(in.fileName() + QStringLiteral(": ") + reader.errorString());
    writer.writeEndDocument();
    return 0;
}

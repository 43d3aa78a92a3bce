// Reading the replies of one dashboard page: the panel list, the store list and the 15
// reports of a company of 400 stores (every second store late), as the test server sends
// them. Each round times, side by side:
//  1. parse: every reply into a JSON tree, and the trees freed;
//  2. read: every reply as the refresh reads it (the panel list, the store list with its
//     late stores, each report into its table), and the results freed;
//  3. walk: the floor under both, simdjson's on-demand parser visiting every value of a
//     padded copy of every reply, each number's token kept as a view, no tree built.
// Usage: bench_json [rounds] [stores]   (defaults 40 and 400)

#include "api_fixture_dashboard.h"
#include "bench_page.h"

#include "dashboard/dashboard_refresh.h"
#include "platform/json.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Measures three ways of going through the same set of JSON replies and prints median and fastest
// times with throughput. MakePage() builds the replies once from the fixture, and main counts
// their bytes and numbers before any timing starts. Each round then runs the three passes back to
// back, so a change in machine load tends to touch all of them. The walk reuses one parser, one
// buffer and one token list across replies, and the tokens point into that buffer. Failures are
// reported on stderr but do not stop the run.
struct Page
{
    QByteArray panelList;
    QByteArray storeList;
    // lines[i] describes the report in reports[i]; the read pass hands both to ReadReportReply, so
    // the order must match.
    QStringList lines;
    std::vector<QByteArray> reports;
};

Page MakePage(int stores)
{
    QList<FixtureStore> company = DashboardApiFixture::company(stores);
    // Gives stores 0, 2, 4 and so on a lateness from 20 to 5019: i=2 gives 214, and i=52 gives 20
    // + 5044 % 5000 = 64.
    for (qsizetype i = 0; i < company.size(); i += 2)
        company[i].lateMinutes = QString::number(20 + (i * 97) % 5000);
    Page page;
    page.lines = FifteenPanels(company);
    const QJsonObject element{{u"id"_s, u"31"_s}, {u"Panels"_s, DashboardApiFixture::panelsText(page.lines)}};
    page.panelList = QJsonDocument(QJsonArray{element}).toJson(QJsonDocument::Compact);
    page.storeList = DashboardApiFixture::storeListJson(company);
    for (qsizetype i = 0; i < page.lines.size(); ++i) {
        const QString line = page.lines.at(i);
        // Splits a line at its first bracket: "Sales (A,B)" gives type "Sales" and codes "A" and
        // "B". The codes are not trimmed, and a line without brackets yields a single empty code.
        const QString type = line.section(u'(', 0, 0).trimmed();
        const QStringList codes = line.section(u'(', 1).section(u')', 0, 0).split(u',');
        page.reports.push_back(DashboardApiFixture::reportJson(type, int(i), codes));
    }
    return page;
}

// Recurses through arrays and objects alike, relying on items() and members() being empty for
// other kinds: {"a":[1,2],"b":3} counts 3.
qsizetype CountNumbers(const JsonValue &value)
{
    qsizetype n = value.isNumber() ? 1 : 0;
    for (const JsonValue &item : value.items())
        n += CountNumbers(item);
    for (const JsonMember &member : value.members())
        n += CountNumbers(member.value);
    return n;
}

// Every value under `value`; the numbers' tokens go to `numbers`.
simdjson::error_code Walk(simdjson::ondemand::value value, std::vector<std::string_view> &numbers)
{
    // Asking for the type does not consume the value, so it can still be read below. On-demand
    // values are read forward, once.
    simdjson::ondemand::json_type type;
    if (const auto error = value.type().get(type))
        return error;
    switch (type) {
    case simdjson::ondemand::json_type::array:
        for (auto element : value.get_array()) {
            simdjson::ondemand::value item;
            if (const auto error = std::move(element).get(item))
                return error;
            if (const auto error = Walk(item, numbers))
                return error;
        }
        return simdjson::SUCCESS;
    case simdjson::ondemand::json_type::object:
        for (auto member : value.get_object()) {
            simdjson::ondemand::field field;
            std::string_view name;
            if (const auto error = std::move(member).get(field))
                return error;
            // The name is not used, but decoding it is part of visiting the object.
            if (const auto error = field.unescaped_key().get(name))
                return error;
            if (const auto error = Walk(field.value(), numbers))
                return error;
        }
        return simdjson::SUCCESS;
    case simdjson::ondemand::json_type::number:
        // The token is a view into the caller's buffer, not converted to a number, and is valid
        // only until that buffer is refilled.
        numbers.push_back(value.raw_json_token());
        return simdjson::SUCCESS;
    case simdjson::ondemand::json_type::string: {
        std::string_view text;
        return value.get_string().get(text);
    }
    case simdjson::ondemand::json_type::boolean: {
        bool flag = false;
        return value.get_bool().get(flag);
    }
    // Nothing is read here; the enclosing iteration skips an unread value when it moves on.
    case simdjson::ondemand::json_type::null:
        return simdjson::SUCCESS;
    }
    return simdjson::SUCCESS;
}

struct Figures
{
    double median;
    double fastest;
};

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; with 40
// rounds the median is index 20, the 21st smallest.
Figures Summary(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi returns 0 for text that is not a number, which becomes 1 here; the medians need at
    // least one round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 40;
    const int stores = argc > 2 ? std::max(1, atoi(argv[2])) : 400;

    const Page page = MakePage(stores);
    std::vector<QByteArray> replies{page.panelList, page.storeList};
    replies.insert(replies.end(), page.reports.begin(), page.reports.end());
    qsizetype bytes = 0, numbers = 0;
    for (const QByteArray &reply : replies) {
        bytes += reply.size();
        numbers += CountNumbers(parseJson(reply));
    }
    const double mb = double(bytes) / 1e6;
    std::printf("%d stores: %zu replies, %.2f MB, %lld numbers; %d rounds, interleaved\n", stores, replies.size(), mb,
                static_cast<long long>(numbers), rounds);

    std::vector<double> parse, readMs, walk;
    bool read = true;
    // Kept outside the loop so that its internal buffers are reused instead of being allocated
    // again for each reply.
    simdjson::ondemand::parser parser;
    std::unique_ptr<char[]> padded;
    std::size_t paddedSize = 0;
    std::vector<std::string_view> numberTokens;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        // The result is discarded at once, so freeing each tree falls inside the measured time.
        for (const QByteArray &reply : replies)
            parseJson(reply);
        parse.push_back(double(timer.nsecsElapsed()) / 1e6);

        // The block below ends before the clock is read, so destroying the panel list and the
        // stores is timed too.
        timer.start();
        {
            const TdcRefreshPanelList list = ReadPanelListReply(page.panelList);
            const TdcRefreshStores storeList = ReadStoreListReply(page.storeList);
            read = read && list.lines.size() == page.lines.size() && storeList.table.recordCount() == stores;
            // The call stands before "&& read" so that it still runs after an earlier failure; the
            // other way round, short-circuiting would skip the work and make the round look
            // faster.
            for (std::size_t i = 0; i < page.reports.size(); ++i)
                read = ReadReportReply(int(i), page.lines.at(qsizetype(i)), page.reports[i]).has_value() && read;
        }
        readMs.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.start();
        for (const QByteArray &reply : replies) {
            const auto size = std::size_t(reply.size());
            // Grows only when a reply is larger than any before it. The old content can go, since
            // the whole reply is copied in next.
            if (paddedSize < size + simdjson::SIMDJSON_PADDING) {
                paddedSize = size + simdjson::SIMDJSON_PADDING;
                padded.reset(new char[paddedSize]);
            }
            std::memcpy(padded.get(), reply.constData(), size);
            // simdjson may read past the end of the text, so this many bytes must exist there; the
            // buffer's full size goes to iterate() as its capacity. Copying and padding count
            // towards the walk's time.
            std::memset(padded.get() + size, 0, simdjson::SIMDJSON_PADDING);
            numberTokens.clear();
            simdjson::ondemand::document document;
            simdjson::ondemand::value root;
            simdjson::error_code error = parser.iterate(padded.get(), size, paddedSize).get(document);
            // get_value() refuses a document whose root is a bare scalar, so Walk() starts at an
            // array or object.
            if (!error)
                error = document.get_value().get(root);
            if (!error)
                error = Walk(root, numberTokens);
            if (error)
                std::fprintf(stderr, "walk: %s\n", simdjson::error_message(error));
        }
        walk.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // The flag gathers the checks of every round and is reported once; the exit code stays 0.
    if (!read)
        std::fprintf(stderr, "a reply was not read as expected\n");

    // Megabytes divided by milliseconds, times 1000, gives MB/s: 2 MB in 10 ms is 200 MB/s.
    const Figures p = Summary(parse), d = Summary(readMs);
    std::printf("  parse and free: median %.1f ms (%.0f MB/s), fastest %.1f ms (%.0f MB/s)\n", p.median, mb / p.median * 1e3,
                p.fastest, mb / p.fastest * 1e3);
    std::printf("  read as the refresh does: median %.1f ms (%.0f MB/s), fastest %.1f ms (%.0f MB/s)\n", d.median,
                mb / d.median * 1e3, d.fastest, mb / d.fastest * 1e3);
    const Figures w = Summary(walk);
    std::printf("  simdjson walk, no tree: median %.1f ms (%.0f MB/s), fastest %.1f ms (%.0f MB/s)\n", w.median,
                mb / w.median * 1e3, w.fastest, mb / w.fastest * 1e3);
    return 0;
}

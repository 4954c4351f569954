// The tool's parts without a process: flag parsing, the statement settings
// by name, database URLs and the two row layouts.

#include "database_url.h"
#include "options.h"
#include "result_output.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include <ostream>

using namespace brindle;
using namespace brindle::cli;

namespace {

const std::vector<FlagInfo> kFlagInfo = {{"--model", "FILE", ""}, {"--xml", nullptr, ""}};

TEST(Flags, ValuesSwitchesAndMistakes)
{
    const Flags flags({"--model", "-", "--xml"}, kFlagInfo);
    EXPECT_EQ(flags.Value("--model"), "-");
    EXPECT_TRUE(flags.Has("--xml"));
    EXPECT_EQ(Flags({"--model="}, kFlagInfo).Value("--model", "unset") + "|" + Flags({"--model=a=b"}, kFlagInfo).Value("--model"),
              "|a=b");

    const struct {
        QStringList args;
        const char* message;
    } wrong[] = {
        {{"--model"}, "--model needs a value (FILE)"},
        {{"--model", "a", "--model", "b"}, "--model is given twice"},
        {{"--xml=1"}, "--xml takes no value"},
        {{"--models", "a"}, "unknown option --models"},
        {{"-m", "a"}, "unexpected argument \"-m\""},
        {{"--"}, "unexpected argument \"--\""},
        {{"model.dbs"}, "unexpected argument \"model.dbs\""},
    };
    for (const auto& w : wrong) {
        try {
            Flags(w.args, kFlagInfo);
            ADD_FAILURE() << w.args.join(u' ').toStdString() << " was accepted";
        } catch (const UsageError& e) {
            EXPECT_EQ(e.message.toStdString(), w.message);
        }
    }

    // Syntax and option names ignore case; a bare or prefixed name is no name.
    EXPECT_EQ(ParseSyntax("NexusDB"), ssNexusDB);
    EXPECT_EQ(ParseSyntax("PostgreSQL"), ssPostgreSQL);
    EXPECT_EQ(ParseSyntax("mssql"), ssMSSQL);
    EXPECT_EQ(ParseSQLOptions(" "), TSQLOptions{});
    EXPECT_EQ(ParseSQLOptions("soQuoteAliases, sosortbynames"), (TSQLOptions{soQuoteAliases, soSortByNames}));
    for (const char* bad : {"ssSQL1", "", "mariadb"})
        EXPECT_THROW(ParseSyntax(bad), UsageError) << bad;
    for (const char* bad : {"soQuoteAliases,", "QuoteAliases"})
        EXPECT_THROW(ParseSQLOptions(bad), UsageError) << bad;
}

QString written(RowFormat format, const QStringList& header, const QList<QStringList>& rows)
{
    QString text;
    QTextStream out(&text);
    const std::unique_ptr<RowWriter> writer = MakeRowWriter(format, out);
    writer->Header(header);
    for (const QStringList& row : rows)
        writer->Row(row);
    writer->Finish();
    out.flush();
    return text;
}

TEST(RowOutput, CsvQuotesOnlyWhatNeedsItAndTableAlignsByCharacters)
{
    EXPECT_EQ(written(RowFormat::Csv, {"a", "b,c"},
                      {{"plain", " blanks kept "}, {"say \"hi\"", "two\nlines"}, {"", "cr\r"}}),
              "a,\"b,c\"\nplain, blanks kept \n\"say \"\"hi\"\"\",\"two\nlines\"\n,\"cr\r\"\n");
    // "Åsa" and the emoji (a surrogate pair) count as three and one characters.
    EXPECT_EQ(written(RowFormat::Table, {"Name", "N", ""},
                      {{QStringLiteral("Åsa"), "10", ""}, {QStringLiteral("\U0001F600"), "", "x"},
                       {"tab\there", "two\r\nlines", ""}}),
              QStringLiteral("Name      N\n"
                             "--------  ---------  -\n"
                             "Åsa       10\n"
                             "\U0001F600                    x\n"
                             "tab here  two lines\n"));
    EXPECT_EQ(written(RowFormat::Table, {"Empty"}, {}), "Empty\n-----\n");
}

} // namespace

namespace brindle::cli {
void PrintTo(const DatabaseUrl& u, std::ostream* os)
{
    *os << u.Driver.toStdString() << " db=" << u.DatabaseName.toStdString() << " host=" << u.Host.toStdString()
        << " port=" << u.Port << " user=" << u.User.toStdString() << " password=" << u.Password.toStdString()
        << " options=" << u.ConnectOptions.toStdString() << " shown=" << u.Shown.toStdString();
}
} // namespace brindle::cli

TEST(DatabaseUrlTest, ParsesEveryFormAndRefusesMalformedOnes)
{
    const struct {
        const char* url;
        DatabaseUrl expected;
    } cases[] = {
        {"sqlite:examples/sample.sqlite", {"QSQLITE", "examples/sample.sqlite", {}, -1, {}, {}, {}, "sqlite:examples/sample.sqlite"}},
        {"sqlite::memory:", {"QSQLITE", ":memory:", {}, -1, {}, {}, {}, "sqlite::memory:"}},
        // The path stands as written, percent signs and question marks too.
        {"sqlite:/tmp/a%20b?.db", {"QSQLITE", "/tmp/a%20b?.db", {}, -1, {}, {}, {}, "sqlite:/tmp/a%20b?.db"}},
        {"postgresql://joe:s3cret@db.example.org:5433/sales",
         {"QPSQL", "sales", "db.example.org", 5433, "joe", "s3cret", {}, "postgresql://joe:***@db.example.org:5433/sales"}},
        {"postgres://joe@localhost/sales", {"QPSQL", "sales", "localhost", -1, "joe", {}, {}, "postgres://joe@localhost/sales"}},
        // Percent-decoding as UTF-8; "@" and ":" inside the password.
        {"postgresql://J%C3%B6rg:p%40ss%3Aword@h/d%20b",
         {"QPSQL", "d b", "h", -1, QStringLiteral("Jörg"), "p@ss:word", {}, "postgresql://J%C3%B6rg:***@h/d%20b"}},
        {"postgresql://joe@[::1]:5432/sales", {"QPSQL", "sales", "::1", 5432, "joe", {}, {}, "postgresql://joe@[::1]:5432/sales"}},
        {"postgresql:///sales", {"QPSQL", "sales", {}, -1, {}, {}, {}, "postgresql:///sales"}},
        {"mysql://root@127.0.0.1:3306/shop?MYSQL_OPT_RECONNECT=1&CLIENT_COMPRESS",
         {"QMYSQL", "shop", "127.0.0.1", 3306, "root", {}, "MYSQL_OPT_RECONNECT=1;CLIENT_COMPRESS",
          "mysql://root@127.0.0.1:3306/shop?MYSQL_OPT_RECONNECT=1&CLIENT_COMPRESS"}},
        {"odbc:///Sales%20DSN", {"QODBC", "Sales DSN", {}, -1, {}, {}, {}, "odbc:///Sales%20DSN"}},
        {"QOCI://scott:tiger@orahost:1521/ORCL",
         {"QOCI", "ORCL", "orahost", 1521, "scott", "tiger", {}, "QOCI://scott:***@orahost:1521/ORCL"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDatabaseUrl(QString::fromUtf8(c.url)), c.expected) << c.url;

    const struct {
        const char* url;
        const char* why;
    } bad[] = {
        {"", "expected sqlite:PATH"},
        {"sqlite:", "sqlite: needs a file name or :memory:"},
        {"sample.sqlite", "expected sqlite:PATH"},
        {"sqlite://x.db/main", "SQLite databases are written sqlite:PATH"},
        {"postgresql://joe@host", "expected sqlite:PATH"},
        {"postgresql://joe@host/", "the database name after the host is missing"},
        {"postgresql://joe@host:port/db", "the port must be a number from 1 to 65535"},
        {"postgresql://joe@host:0/db", "the port must be a number from 1 to 65535"},
        {"postgresql://joe@host:65536/db", "the port must be a number from 1 to 65535"},
        {"postgresql://:pw@host/db", "the user name before \"@\" is empty"},
        {"postgresql://joe@[::1/db", "\"[\" without \"]\" around the host"},
        {"postgresql://joe@[::1]x/db", "unexpected text after the host"},
        {"postgresql://joe%zz@host/db", "\"%\" must be followed by two hexadecimal digits"},
        {"postgresql://joe@host/db%4", "\"%\" must be followed by two hexadecimal digits"},
        {"mysql://h/db?=1", "a connect option has no name"},
        {"1db://h/db", "expected sqlite:PATH"},
    };
    for (const auto& c : bad) {
        try {
            ParseDatabaseUrl(QString::fromUtf8(c.url));
            ADD_FAILURE() << c.url << " was accepted";
        } catch (const UsageError& e) {
            const QString expectedStart = QStringLiteral("bad database URL \"%1\": %2").arg(c.url, c.why);
            EXPECT_TRUE(e.message.startsWith(expectedStart)) << e.message.toStdString();
        }
    }
}

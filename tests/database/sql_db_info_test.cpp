// The QtSql database info on its own: the type mapping, the stored
// settings, and connections that cannot be made or statements that run too
// long.

#include "database/databases.h"
#include <brindle/datamodel/form_classes.h>
#include <brindle/foundations/form_stream.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace brindle;
using namespace brindle::testing;

namespace {

TEST(SqlTypeToFieldType, MapsDeclaredTypes)
{
    const struct {
        const char* declared;
        bool sqlite;
        TFieldType type;
        int size;
    } cases[] = {
        {"UNSIGNED BIG INT", true, ftLargeint, 0},   {"numeric(10,2)", false, ftBCD, 2},
        {"character(3)", false, ftFixedChar, 3},     {"character varying(40)", false, ftString, 40},
        {"VARCHAR ( 12 )", true, ftString, 12},      {"text", false, ftString, 0},
        {"time(3) with time zone", false, ftTime, 0}, {"timestamp(6) without time zone", false, ftDateTime, 0},
        {"uuid", false, ftGuid, 38},                 {"integer[]", false, ftUnknown, 0},
        // Names outside the table: PostgreSQL's mean nothing here, SQLite's
        // follow its affinity rules, "INT" first (so a POINT is an integer).
        {"int4range", false, ftUnknown, 0},          {"FLOATING POINT", true, ftInteger, 0},
        {"NATIVE CHARACTER(70)", true, ftString, 70}, {"MYBLOB", true, ftBlob, 0},
        {"NUMBER", true, ftFloat, 0},                {"", true, ftUnknown, 0},
    };
    for (const auto& c : cases) {
        TFieldType type = ftString;
        int size = -1;
        SqlTypeToFieldType(QString::fromLatin1(c.declared), c.sqlite, type, size);
        EXPECT_EQ(std::pair(type, size), std::pair(c.type, c.size)) << c.declared;
    }
}

TEST(SqlTypeToFieldType, MapsMySqlColumnTypes)
{
    const struct {
        const char* columnType;
        int charLength;
        TFieldType type;
        int size;
    } cases[] = {
        {"tinyint(1)", 0, ftBoolean, 0},           {"tinyint(1) unsigned", 0, ftSmallint, 0},
        {"tinyint(4)", 0, ftSmallint, 0},          {"smallint(5) unsigned", 0, ftInteger, 0},
        {"int(11)", 0, ftInteger, 0},              {"int(10) unsigned zerofill", 0, ftLargeint, 0},
        {"mediumint(8) unsigned", 0, ftInteger, 0}, {"bigint(20) unsigned", 0, ftLargeint, 0},
        {"decimal(12,3) unsigned", 0, ftBCD, 3},   {"double", 0, ftFloat, 0},
        {"varchar(40)", 40, ftString, 40},         {"char(36)", 36, ftFixedChar, 36},
        {"longtext", -1, ftString, 0},             {"json", -1, ftString, 0},
        {"enum('N','S','Cancelled')", 9, ftString, 9}, {"set('a','b')", 3, ftString, 3},
        {"varbinary(16)", 16, ftBlob, 0},          {"mediumblob", -1, ftBlob, 0},
        {"year(4)", 0, ftSmallint, 0},             {"datetime(6)", 0, ftDateTime, 0},
        {"uuid", 0, ftGuid, 38},                   {"point", 0, ftUnknown, 0},
    };
    for (const auto& c : cases) {
        TFieldType type = ftString;
        int size = -1;
        MySqlTypeToFieldType(QString::fromLatin1(c.columnType), c.charLength, type, size);
        EXPECT_EQ(std::pair(type, size), std::pair(c.type, c.size)) << c.columnType;
    }
}

TEST(SqlDBInfoSettings, StoreEverythingButThePasswordUnlessAsked)
{
    TVxSqlDBInfo info;
    info.setObjectName("Info");
    UseServerUrl(info, QUrl(QStringLiteral("postgresql://clerk:secret@db.example:5433/shop")));
    info.SetConnectOptions(QStringLiteral("sslmode=require"));
    const QStringList stored = {"Driver=QPSQL", "Database=shop",   "Host=db.example",
                                "Port=5433",    "User=clerk",      "Options=sslmode=require"};
    TStringList lines, withPassword;
    info.SaveInfo(lines);
    EXPECT_EQ(lines.Lines(), stored);
    info.SetStorePassword(true);
    info.SaveInfo(withPassword);
    EXPECT_EQ(withPassword.Lines(), stored + QStringList{"Password=secret"});

    // A list without a password keeps the one the host gave.
    TVxSqlDBInfo other;
    other.SetPassword(QStringLiteral("kept"));
    other.LoadInfo(lines);
    EXPECT_EQ(QStringList({other.ConnectionText(), other.ConnectOptions(), other.Password()}),
              QStringList({"postgresql://clerk@db.example:5433/shop", "sslmode=require", "kept"}));
    other.LoadInfo(withPassword);
    EXPECT_EQ(other.Password(), QStringLiteral("secret"));
    // No stored settings change nothing; stored ones replace all others.
    TStringList none, file = {QStringLiteral("Database=shop.sqlite")};
    other.LoadInfo(none);
    EXPECT_EQ(other.HostName(), QStringLiteral("db.example"));
    other.LoadInfo(file);
    EXPECT_TRUE(other.ConnectionText() == "sqlite:shop.sqlite" && other.Port() == -1 && other.UserName().isEmpty());

    // Forms keep the settings but never the password, even when asked to store it.
    RegisterCoreFormClasses();
    TStringList text;
    WriteForm("F", {&info}, text);
    EXPECT_FALSE(text.Text().contains("secret"));
    QObject owner;
    const QList<QObject*> read = ReadForm(text, &owner);
    auto* again = read.size() == 1 ? qobject_cast<TVxSqlDBInfo*>(read[0]) : nullptr;
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->ConnectionText() == info.ConnectionText() && again->Password().isEmpty());
}

TEST(SqlDBInfoSQLite, MissingFilesAndDriversAreErrors)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.sqlite"));
    TVxSqlDBInfo info;
    info.SetDatabaseName(path);
    const EVxDBInfoError missing = InfoError([&] { info.Open(); });
    EXPECT_EQ(missing.ErrorCode(), dieConnect);
    EXPECT_TRUE(missing.Message().startsWith(QStringLiteral("Cannot open the database sqlite:") + path + u':'));
    EXPECT_FALSE(QFile::exists(path) || info.Connected()); // no file made

    info.SetDriverName(QStringLiteral("QNOSUCHDRIVER"));
    EXPECT_EQ(InfoError([&] { info.Open(); }).ErrorCode(), dieNoDriver);
}

class ServerConnection : public ::testing::TestWithParam<Backend> {};

TEST_P(ServerConnection, RefusedAndSilentServersGiveErrors)
{
    TVxSqlDBInfo info;
    UseSample(info, GetParam());
    info.SetPort(1);
    const EVxDBInfoError refused = InfoError([&] { info.Open(); });
    EXPECT_EQ(refused.ErrorCode(), dieConnect);
    const char* scheme = GetParam() == Backend::Postgres ? "postgresql" : "mysql";
    EXPECT_TRUE(refused.Message().startsWith(
        QStringLiteral("Cannot open the database %1://brindle@127.0.0.1:1/brindle_sample: ").arg(scheme)))
        << refused.Message().toStdString();

    // A port whose listener never answers: the connect time-out (at least
    // two seconds in libpq) ends the wait.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    info.SetPort(ntohs(address.sin_port));
    info.SetConnectTimeout(1);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(InfoError([&] { info.Open(); }).ErrorCode(), dieConnect);
    EXPECT_LT(clock.elapsed(), 10000);
    ::close(silent);
}

TEST_P(ServerConnection, StatementTimeoutEndsALongLookup)
{
    TVxSqlDBInfo info;
    UseSample(info, GetParam());
    info.SetQueryTimeout(1);
    const bool postgres = GetParam() == Backend::Postgres;
    TStringList values;
    const EVxDBInfoError e = InfoError([&] {
        info.RunQuery(postgres ? QStringLiteral("SELECT pg_sleep(30)") : QStringLiteral("SELECT SLEEP(30)"), values,
                      values);
    });
    EXPECT_EQ(e.ErrorCode(), dieStatement);
    EXPECT_TRUE(e.Message().contains(postgres ? QStringLiteral("statement timeout") : QStringLiteral("max_statement_time")))
        << e.Message().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerConnection, ::testing::Values(Backend::Postgres, Backend::MariaDB), BackendName);

} // namespace

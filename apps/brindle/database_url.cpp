#include "database_url.h"

#include <QRegularExpression>

namespace brindle::cli {
namespace {

[[noreturn]] void malformed(const QString& url, const QString& why)
{
    throw UsageError{QStringLiteral("bad database URL \"%1\": %2").arg(url, why)};
}

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// "%XX" escapes give bytes, read as UTF-8 with the rest of the text.
QString percentDecoded(const QString& url, const QString& part)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (part.at(i) != u'%') {
            bytes += part.mid(i, 1).toUtf8();
            continue;
        }
        const int high = i + 2 < part.size() ? hexDigit(part.at(i + 1)) : -1;
        const int low = high >= 0 ? hexDigit(part.at(i + 2)) : -1;
        if (low < 0)
            malformed(url, QStringLiteral("\"%\" must be followed by two hexadecimal digits"));
        bytes += char(high * 16 + low);
        i += 2;
    }
    return QString::fromUtf8(bytes);
}

QString driverOf(const QString& scheme)
{
    const QString lower = scheme.toLower();
    if (lower == QStringLiteral("postgresql") || lower == QStringLiteral("postgres"))
        return QStringLiteral("QPSQL");
    const QString upper = scheme.toUpper();
    return upper.startsWith(u'Q') ? upper : u'Q' + upper;
}

// Reads "USER[:PASSWORD]@" off the front of the authority, which starts at
// authorityStart in the URL, and gives what follows; the shown URL hides
// the password.
QString readUserInfo(const QString& url, qsizetype authorityStart, const QString& authority, DatabaseUrl& result)
{
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at < 0)
        return authority;
    const QString userInfo = authority.left(at);
    const qsizetype colon = userInfo.indexOf(u':');
    result.User = percentDecoded(url, colon < 0 ? userInfo : userInfo.left(colon));
    if (colon >= 0) {
        result.Password = percentDecoded(url, userInfo.mid(colon + 1));
        result.Shown = url.left(authorityStart + colon + 1) + QStringLiteral("***") + url.mid(authorityStart + at);
    }
    if (result.User.isEmpty())
        malformed(url, QStringLiteral("the user name before \"@\" is empty"));
    return authority.mid(at + 1);
}

int portNumber(const QString& url, const QString& port)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    const int number = digits.match(port).hasMatch() ? port.toInt() : 0;
    if (number < 1 || number > 65535)
        malformed(url, QStringLiteral("the port must be a number from 1 to 65535"));
    return number;
}

// HOST[:PORT]; a host in brackets is an IPv6 address, whose colons are its own.
void readHostPort(const QString& url, const QString& hostPort, DatabaseUrl& result)
{
    QString port;
    if (hostPort.startsWith(u'[')) {
        const qsizetype close = hostPort.indexOf(u']');
        if (close < 0)
            malformed(url, QStringLiteral("\"[\" without \"]\" around the host"));
        result.Host = hostPort.mid(1, close - 1);
        const QString rest = hostPort.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            malformed(url, QStringLiteral("unexpected text after the host"));
        if (!rest.isEmpty())
            port = rest.mid(1);
        if (result.Host.isEmpty())
            malformed(url, QStringLiteral("the host in brackets is empty"));
    } else {
        const qsizetype colon = hostPort.indexOf(u':');
        result.Host = percentDecoded(url, colon < 0 ? hostPort : hostPort.left(colon));
        if (colon >= 0)
            port = hostPort.mid(colon + 1);
    }
    if (!port.isNull())
        result.Port = portNumber(url, port);
}

// The query's "KEY=VALUE&KEY" as the driver takes them: "KEY=VALUE;KEY".
QString connectOptions(const QString& url, const QString& query)
{
    QStringList options;
    for (const QString& pair : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        const QString key = percentDecoded(url, equals < 0 ? pair : pair.left(equals));
        if (key.isEmpty())
            malformed(url, QStringLiteral("a connect option has no name"));
        options.append(equals < 0 ? key : key + u'=' + percentDecoded(url, pair.mid(equals + 1)));
    }
    return options.join(u';');
}

} // namespace

DatabaseUrl ParseDatabaseUrl(const QString& url)
{
    DatabaseUrl result;
    result.Shown = url;
    if (url.startsWith(QStringLiteral("sqlite:")) && !url.startsWith(QStringLiteral("sqlite://"))) {
        result.Driver = QStringLiteral("QSQLITE");
        result.DatabaseName = url.mid(7);
        if (result.DatabaseName.isEmpty())
            malformed(url, QStringLiteral("sqlite: needs a file name or :memory:"));
        return result;
    }

    static const QRegularExpression form(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://([^/?]*)/([^?]*)(?:\\?(.*))?$"));
    const QRegularExpressionMatch match = form.match(url);
    if (!match.hasMatch())
        malformed(url, QStringLiteral("expected sqlite:PATH, postgresql://USER[:PASSWORD]@HOST[:PORT]/DB "
                                      "or DRIVER://[USER[:PASSWORD]@][HOST][:PORT]/DB"));
    result.Driver = driverOf(match.captured(1));
    if (result.Driver == QStringLiteral("QSQLITE"))
        malformed(url, QStringLiteral("SQLite databases are written sqlite:PATH"));

    readHostPort(url, readUserInfo(url, match.capturedStart(2), match.captured(2), result), result);
    result.DatabaseName = percentDecoded(url, match.captured(3));
    if (result.DatabaseName.isEmpty())
        malformed(url, QStringLiteral("the database name after the host is missing"));
    result.ConnectOptions = connectOptions(url, match.captured(4));
    return result;
}

void ApplyDatabaseUrl(const DatabaseUrl& url, TVxSqlDBInfo& info)
{
    info.SetDriverName(url.Driver);
    info.SetDatabaseName(url.DatabaseName);
    info.SetHostName(url.Host);
    info.SetPort(url.Port);
    info.SetUserName(url.User);
    info.SetPassword(url.Password);
    info.SetConnectOptions(url.ConnectOptions);
}

} // namespace brindle::cli

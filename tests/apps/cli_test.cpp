// The brindle tool as a script sees it: each command run as a process on
// the example queries over the sample model and database, its exact output,
// exit status and error line; convert and the model XML on the command line.

#include "support/tool_process.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using toolrun::Outcome;
using toolrun::runTool;

QString example(const char* name)
{
    return QDir(QStringLiteral(BRINDLE_EXAMPLE_QUERIES)).filePath(QLatin1String(name) + QStringLiteral(".qry"));
}

// The common flags: the sample model as a form file and one example query.
QStringList on(const char* query, QStringList more = {})
{
    return QStringList{"--model", BRINDLE_SAMPLE_FORM, "--query", example(query)} + more;
}

const QString kDb = QStringLiteral("sqlite:" BRINDLE_SAMPLE_DB);

QString written(const QTemporaryDir& dir, const char* name, const QByteArray& text)
{
    QFile file(dir.filePath(QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return file.fileName();
}

struct Case {
    const char* command;
    const char* query;
    QStringList flags;
    std::string expected;
};

void expectOutputs(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.query + " " + c.flags.join(u' ').toStdString());
        const Outcome got = runTool(QStringList{QLatin1String(c.command)} + on(c.query, c.flags));
        EXPECT_EQ(got.exitCode, 0);
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(got.out, c.expected);
    }
}

#define SALES_TOTAL "sum(OD.Quantity * OD.\"Unit Price\" * (1 - OD.Discount))"

TEST(Cli, StatementFlagsChangeTheirClauses)
{
    // Each flag shows in one line of the statement.
    const struct {
        QStringList flags;
        std::string line;
    } cases[] = {
        {{"--options", ""},
         "SELECT Ord.OrderID as Order_number, Ord.\"Order Date\" as Order_date, Cust.CompanyName as Customer, "
         SALES_TOTAL " as Sales_total"},
        {{"--options", "soQuoteAliases, soSelectDistinct"},
         "SELECT DISTINCT Ord.OrderID as \"Order number\", Ord.\"Order Date\", Cust.CompanyName as \"Customer\", "
         SALES_TOTAL " as \"Sales total\""},
        {{"--top", "5"},
         "SELECT DISTINCT  TOP 5 Ord.OrderID as Ordernumber, Ord.\"Order Date\" as Orderdate, Cust.CompanyName as "
         "Customer, " SALES_TOTAL " as Salestotal"},
        {{"--limit", "3"}, "LIMIT 3"},
        {{"--options", "soSortByNames"}, "ORDER BY Order_number ASC"},
        {{"--syntax", "sql1"}, "WHERE\n   (OD.OrderID=Ord.OrderID) AND\n   (Ord.CustomerID=Cust.CustomerID) AND"},
        {{"--main-table", "Cust"}, "     Customers Cust INNER JOIN  Orders Ord ON (Ord.CustomerID=Cust.CustomerID)"},
        {{"--syntax", "ORACLE"}, "Ord.\"Order Date\" between TO_DATE('01-01-2024 00:00:00', 'dd-mm-yyyy hh24:mi:ss') "
                                 "and TO_DATE('31-12-2024 00:00:00', 'dd-mm-yyyy hh24:mi:ss')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags.join(u' ').toStdString());
        const Outcome got = runTool(QStringList{"sql"} + on("uk_orders_2024", c.flags));
        ASSERT_EQ(got.exitCode, 0) << got.err;
        EXPECT_NE(("\n" + got.out).find("\n" + c.line + "\n"), std::string::npos) << got.out;
    }
}

TEST(Cli, TextParametersAndRowsOfTheExampleQueries)
{
    const std::string head = "Choose records where all of the following apply\n";
    const QStringList csv{"--db", kDb, "--format", "csv"};
    expectOutputs({
        {"text", "uk_orders_2024", {},
         head + "   Customer country is equal to United Kingdom\n   Order date is between 2024-01-01 and 2024-12-31\n"},
        {"text", "orders_by_country", {},
         head + "   Customer country is equal to Customer country Parameter\n"
                "   Order date is greater than or equal to Order date Parameter\n"},
        {"text", "low_stock", {}, head + "   Units in stock is less than 50\n   Discontinued is equal to No\n"},
        {"params", "orders_by_country", {},
         "Param1\tCustomer country Parameter\tftString\tUnited Kingdom\n"
         "Param2\tOrder date Parameter\tftDate\t2024-07-01\n"},
        {"params", "uk_orders_2024", {}, ""},
        {"run", "uk_orders_2024", csv,
         "Ordernumber,Orderdate,Customer,Salestotal\n22,2024-01-27,Northgate Larder,383.05\n"
         "23,2024-02-12,The Copper Kettle,504.95\n24,2024-02-28,Harbourside Deli,46.75\n"
         "28,2024-05-09,Saffron & Sage,73.75\n32,2024-07-26,Northgate Larder,792\n"
         "33,2024-08-11,The Copper Kettle,149.75\n34,2024-08-27,Harbourside Deli,1073.675\n"
         "38,2024-11-06,Saffron & Sage,248.95\n"},
        // The stored parameter values are bound.
        {"run", "orders_by_country", csv,
         "Ordernumber,Customer,Orderdate\n32,Northgate Larder,2024-07-26\n33,The Copper Kettle,2024-08-11\n"
         "34,Harbourside Deli,2024-08-27\n38,Saffron & Sage,2024-11-06\n"},
        // NULL is empty; no line ends in blanks.
        {"run", "open_orders", {"--db", kDb},
         "Ordernumber  Customer                  Salesperson       Requiredby  Shipper\n"
         "-----------  ------------------------  ----------------  ----------  -------\n"
         "38           Saffron & Sage            Tobias Halvorsen  2024-11-20\n"
         "39           Søndergaard Delikatesser  Jiří Novák        2024-12-13\n"
         "40           Dunmore's Pantry          Siobhán Brennan   2024-12-29\n"},
    });
}

// The committed queries pin the query text down; what the import chose
// shows in the readable text and in the statement it builds again.
TEST(Cli, ImportReadsTheBuiltStatementBack)
{
    const Outcome built = runTool(QStringList{"sql"} + on("low_stock", {"--main-table", "Prod"}));
    ASSERT_EQ(built.exitCode, 0) << built.err;
    QTemporaryDir dir;
    const QStringList import{"import", "--model", BRINDLE_SAMPLE_FORM};
    const Outcome fromFile = runTool(import + QStringList{"--sql", written(dir, "low_stock.sql", built.out.c_str())});
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    EXPECT_EQ(runTool(import, QByteArray::fromStdString(built.out)).out, fromFile.out);
    const QByteArray imported = QByteArray::fromStdString(fromFile.out);
    const QStringList fromInput{"--model", BRINDLE_SAMPLE_FORM, "--query", "-", "--main-table", "Prod"};
    EXPECT_EQ(runTool(QStringList{"sql"} + fromInput, imported).out, built.out);
    EXPECT_EQ(runTool(QStringList{"text"} + fromInput.mid(0, 4), imported).out,
              runTool(QStringList{"text"} + on("low_stock")).out);
}

TEST(Cli, ErrorsUsageHelpAndVersion)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.qry"));
    const QString brokenModel = written(dir, "broken.dbs", "[Main]\nVersion=3.6\nOperatCount=1\n");
    const QString brokenQuery = written(dir, "broken.qry", "[Main]\nVersion=3.6\n\n[Row]\nRowType=one\n");
    const QString formWithoutModel = written(dir, "info.form", "form F\n  component Info: TVxDBInfo\n  end\nend\n");
    const QString brokenXml = written(dir, "broken.XML", "<DataModel>\n  <Tables>\n</DataModel>\n");
    const QString brokenSql = written(dir, "broken.sql", "SELECT Prod.ProductName\nFROM Products Prod\n"
                                                         "\tWHERE Prod.ProductName <> '\xF0\x9F\x98\x80' AND Prod.UnitsInStock BETWEEN 1 OR 5\n");
    const QString model = QStringLiteral(BRINDLE_SAMPLE_FORM);
    const QString query = example("uk_orders_2024");
    const struct {
        QStringList args;
        int exitCode;
        QString firstErrorLine;
        QString excerpt = {}; // a parse error's line and caret
    } cases[] = {
        {{"sql", "--model", model, "--query", missing}, 1,
         "brindle: Exception: Cannot open file \"" + missing + "\". No such file or directory"},
        {{"sql", "--model", brokenModel, "--query", query}, 1, "brindle: EConvertError: '' is not a valid value kind"},
        {{"sql", "--model", model, "--query", brokenQuery}, 1,
         "brindle: EConvertError: 'one' is not a valid integer value"},
        {{"sql", "--model", formWithoutModel, "--query", query}, 1,
         "brindle: Exception: The form in " + formWithoutModel + " holds no data model (TVxDBStructure)"},
        {{"sql", "--model", brokenXml, "--query", query}, 1,
         "brindle: EXMLDocumentError: Line 3, column 12: Opening and ending tag mismatch."},
        {{"sql", "--model", model, "--query", query, "--main-table", "Warehouses"}, 1,
         "brindle: EVxDBStructError(4): No such table Warehouses"},
        {{"run", "--model", model, "--query", query, "--db", "sqlite:" + dir.filePath("none.sqlite")}, 1,
         "brindle: EVxDBInfoError(1): Cannot open the database sqlite:" + dir.filePath("none.sqlite")
             + ": unable to open database file Error opening database"},
        {{"run", "--model", model, "--query", query, "--db", "sqlite::memory:"}, 1,
         "brindle: EVxDBInfoError(2): The statement failed: no such table: Orders Unable to execute statement"},
        {{"import", "--model", model, "--sql", brokenSql}, 1, "brindle: ESQLParserError: Wrong SQL statement Line:3",
         QString::fromUtf8("3:64: \tWHERE Prod.ProductName <> '\xF0\x9F\x98\x80' AND Prod.UnitsInStock BETWEEN 1 OR 5\n")
             + QString(6, u' ') + u'\t' + QString(62, u' ') + "^\n"},
        {{"import", "--model", model, "--sql", missing}, 1,
         "brindle: Exception: Cannot open file \"" + missing + "\". No such file or directory"},
        {{"sql", "--model", model, "--query", query, "--syntax", "sql3"}, 2,
         "brindle: unknown syntax \"sql3\" (sql1, sql2, oracle, access, nexusdb, postgresql, sqlite, mysql or mssql)"},
        {{"sql", "--model", model, "--query", query, "--options", "soSelectDistinct,soDistinct"}, 2,
         "brindle: unknown statement option \"soDistinct\" (one of soASCIIRFields soSelectDistinct "
         "soQuoteAliases soBracketJoins soBracketConditions soSortByNames soFilter)"},
        {{"run", "--model", model, "--query", query, "--db", "sqlite3:sample.db"}, 2,
         "brindle: bad database URL \"sqlite3:sample.db\": expected sqlite:PATH, "
         "postgresql://USER[:PASSWORD]@HOST[:PORT]/DB or DRIVER://[USER[:PASSWORD]@][HOST][:PORT]/DB"},
        {{"run", "--model", model, "--query", query, "--db", kDb, "--format", "json"}, 2,
         "brindle: unknown format \"json\" (table or csv)"},
        {{"sql", "--model", model}, 2, "brindle: --query is required"},
        {{"sql", "--model", "-", "--query", "-"}, 2, "brindle: --model and --query cannot both read standard input"},
        {{"import", "--sql", brokenSql}, 2, "brindle: --model is required"},
        {{"import", "--model", "-"}, 2, "brindle: --model and --sql cannot both read standard input"},
        {{"import", "--model", model, "--query", query}, 2, "brindle: unknown option --query"},
        {{"text", "--model", model, "--query", query, "--syntax", "sql1"}, 2, "brindle: unknown option --syntax"},
        {{"frobnicate"}, 2, "brindle: unknown command \"frobnicate\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Outcome got = runTool(c.args);
        EXPECT_EQ(got.exitCode, c.exitCode);
        EXPECT_EQ(got.out, "");
        const QStringList lines = QString::fromStdString(got.err).split(u'\n');
        EXPECT_EQ(lines.first().toStdString(), c.firstErrorLine.toStdString());
        // An error is one line, a parse error then its excerpt; a usage error
        // adds the usage after a blank line.
        if (c.exitCode == 1)
            EXPECT_EQ(lines.mid(1).join(u'\n').toStdString(), c.excerpt.toStdString());
        else
            EXPECT_TRUE(lines.value(2).startsWith(QStringLiteral("Usage: brindle")));
    }

    const Outcome version = runTool({"--version"});
    EXPECT_TRUE(version.exitCode == 0
                && QRegularExpression("^brindle \\d+\\.\\d+\\.\\d+\n$").match(QString::fromStdString(version.out)).hasMatch())
        << version.out;
    const Outcome runHelp = runTool({"run", "--help"});
    EXPECT_EQ(std::to_string(runHelp.exitCode) + " " + runHelp.out.substr(0, runHelp.out.find(" --model")),
              "0 Usage: brindle run");
    const Outcome bare = runTool({});
    EXPECT_EQ(std::to_string(bare.exitCode) + " " + bare.err.substr(0, bare.err.find('\n')),
              "2 Usage: brindle COMMAND [OPTIONS]");
}

// --- brindle convert: a model document read by every command, turned into
// model text that builds the same SQL, and the sample model written as XML.

// A model in the names the XML reader looks for: groups as GROUP, a field's
// table as TABLE, quotes kept in the templates.
const char* const kModelXml = R"(<?xml version="1.0"?>
<DataModel formatVersion="3">
  <Operators>
    <Operator id="Equal" caption="is" expr="{expr1} = '{expr2}'" format="{expr1} {op} {expr2}"><Types>String</Types></Operator>
  </Operators>
  <Tables><Table name="Customers" alias="Cust"/><Table name="Orders" alias="Ord"/></Tables>
  <Links><Link table1="Ord" table2="Cust" type="Left"><Condition expr1="CustomerID" expr2="CustomerID" op="="/></Link></Links>
  <Entities>
    <GROUP name="Customer">
      <Attr id="1" expr="CompanyName" caption="Customer" type="String" size="40" UIR="true" TABLE="Cust"/>
      <Attr id="2" expr="Country" caption="Country" type="String" size="20" TABLE="Cust"><Operators>Equal</Operators></Attr>
    </GROUP>
    <Attr id="3" expr="Freight" caption="Freight" type="Int" size="4" UIR="true" TABLE="Ord"/>
  </Entities>
</DataModel>
)";

const char* const kStatement = "SELECT Cust.CompanyName as Customer, Ord.Freight as Freight\n"
                               "FROM Orders Ord LEFT OUTER JOIN Customers Cust ON (Ord.CustomerID=Cust.CustomerID)\n"
                               "WHERE Cust.Country = 'United Kingdom'\n";

TEST(Convert, XmlModelReadsAsItsText)
{
    QTemporaryDir dir;
    const QString xml = written(dir, "model.xml", kModelXml);
    const QString sql = written(dir, "query.sql", kStatement);

    const Outcome text = runTool({"convert", "--model", xml, "--to", "text"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const QString dbs = written(dir, "model.dbs", QByteArray::fromStdString(text.out));
    EXPECT_EQ(runTool({"convert", "--model", "-", "--to", "text"}, kModelXml).out, text.out);

    const Outcome query = runTool({"import", "--model", xml, "--sql", sql});
    ASSERT_EQ(query.exitCode, 0) << query.err;
    const QString qry = written(dir, "query.qry", QByteArray::fromStdString(query.out));
    const Outcome fromXml = runTool({"sql", "--model", xml, "--query", qry});
    EXPECT_EQ(fromXml.exitCode, 0) << fromXml.err;
    EXPECT_EQ(fromXml.out, "SELECT DISTINCT Cust.CompanyName as Customer, Ord.Freight\n"
                           "FROM \n"
                           "     Customers Cust RIGHT OUTER JOIN  Orders Ord ON (Ord.CustomerID=Cust.CustomerID)\n"
                           "     \n"
                           "WHERE\n"
                           "(\n"
                           "Cust.Country = 'United Kingdom'\n"
                           ")\n");
    EXPECT_EQ(runTool({"sql", "--model", dbs, "--query", qry}).out, fromXml.out);
}

} // namespace

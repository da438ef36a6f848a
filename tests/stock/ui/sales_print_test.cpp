// The printed sales document, written to PDF on a sheet and on a receipt roll
// and read back as text.
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include "stock/ui/SalePrintForm.h"
#include "widgets/PrintedForm.h"

using namespace rs;

// Prints one sale with two lines to a PDF, has the external pdftotext tool turn the PDF back into
// text, and looks for the sale's figures and names in that text. The data rows vary the paper and
// the shop details while the sale stays the same. A last check looks at the form's HTML itself,
// where the customer's name must not appear as raw markup.
class SalesPrintTest : public QObject {
    Q_OBJECT
  private slots:
    void printedDocumentCarriesTheSale_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<QString>("shopName");  // empty: the program's name heads the form
        // An empty shop name also empties the phone and the terms in the test body, so this row
        // prints with no shop details at all.
        QTest::newRow("A4") << int(Paper::A4) << QString();
        QTest::newRow("A4 with the shop") << int(Paper::A4) << QStringLiteral("顺达家电维修");
        QTest::newRow("58mm roll") << int(Paper::Roll58) << QStringLiteral("顺达家电维修");
    }

    void printedDocumentCarriesTheSale() {
        QFETCH(int, paper);
        QFETCH(QString, shopName);
        ShopDetails shop;
        shop.name = shopName;
        shop.phone = shopName.isEmpty() ? QString() : QStringLiteral("0571-66668888");
        shop.terms = shopName.isEmpty() ? QString() : QStringLiteral("货物售出七天内可退换。");
        shop.paper = Paper(paper);
        SaleListRow head;
        head.number = QStringLiteral("XS-20112177");
        head.date = QDateTime(QDate(2011, 2, 17), QTime());
        head.handler = QStringLiteral("王五");
        // The tag belongs to the name: it has to reach the paper as typed.
        head.customer = QStringLiteral("张三<b>");
        head.phone = QStringLiteral("0571-8888");
        head.address = QStringLiteral("杭州市西湖区");
        // The payment is given as its stored code; the paper is expected to read 赊账.
        head.paymentText = QStringLiteral("1");
        SoldLines lines;
        lines.lines = {{QStringLiteral("启动电容"), QStringLiteral("35uF"), 2, 6.25, 12.5},
                       {QStringLiteral("保险管"), QStringLiteral("5A"), 1, 3.7, 3.7}};
        lines.total = 16.2;

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sale.pdf"));
        {
            // The writer lives in its own block because the PDF is complete only once it is
            // destroyed, and pdftotext reads the file right after.
            QPdfWriter writer(path);
            printForm(*saleFormDocument(head, lines, shop), shop.paper, &writer);
        }
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QString flat = QString::fromUtf8(p.readAllStandardOutput());
        // Text may wrap, above all on the narrow roll. With all whitespace gone, a value broken
        // over two lines still matches.
        flat.remove(QRegularExpression(QStringLiteral("\\s")));
        const QStringList heading =
            shopName.isEmpty()
                ? QStringList{QStringLiteral("禾川维修工具箱")}
                : QStringList{shopName, shop.phone, QStringLiteral("货物售出七天内可退换。")};
        for (const QString& h : heading) QVERIFY2(flat.contains(h), qPrintable(h));
        for (const char* expected : {"销售单", "XS-20112177", "2011年2月17日", "王五", "赊账",
                                     "张三<b>", "0571-8888", "杭州市西湖区", "启动电容", "35uF",
                                     "6.25", "12.5", "保险管", "3.7", "合计", "￥16.2"})
            QVERIFY2(flat.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!saleFormHtml(head, lines).contains(QStringLiteral("张三<b>")));
    }
};

QTEST_MAIN(SalesPrintTest)
#include "sales_print_test.moc"

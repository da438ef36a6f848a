/*
 * Checks that the three job forms carry the right data when no shop details are passed, and that
 * text typed by users never acts as markup. One sample job feeds both tests. The first prints each
 * form to an A4 PDF, extracts its text with pdftotext and looks for words that must or must not be
 * there; the second inspects the generated HTML and the document parsed from it. pdftotext has to
 * be installed for the first test.
 */
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include "jobs/ui/JobPrintForms.h"

using namespace rs;

namespace {

// The amounts agree with each other: the one part costs 3 × 25 = 75, and 75 + 50 + 10 = 135, the
// total the receipt and repair order rows expect.
JobFormData sampleData() {
    JobFormData d;
    Job& j = d.job;
    j.number = 15;
    j.intakeKind = QStringLiteral("用户送修");
    j.intakeTime = QDateTime(QDate(2011, 2, 17), QTime(9, 5));
    j.appointment = QDateTime(QDate(2011, 2, 19), QTime(14, 0));
    // The tag is deliberate: printedFormsCarryTheJob looks for the name with "<b>" still in it,
    // which fails if the name is inserted into the HTML unescaped.
    j.customer = QStringLiteral("张三<b>");
    j.phone = QStringLiteral("0571-8888");
    j.mobile = QStringLiteral("13900001111");
    j.address = QStringLiteral("杭州市西湖区");
    j.brand = QStringLiteral("格力");
    j.machine = QStringLiteral("空调");
    j.model = QStringLiteral("KF-25");
    j.casing = QStringLiteral("外壳划伤");
    j.accessories = QStringLiteral("遥控器");
    j.fault = QStringLiteral("不制冷");
    j.technician = QStringLiteral("李四");
    j.repairMeasures = QStringLiteral("更换压缩机电容");
    j.status = kFinished;
    j.completed = QDateTime(QDate(2011, 2, 20), QTime(16, 33));
    d.quote = JobQuote{75, 50, 10, 135, QStringLiteral("现金")};
    d.parts = {{15, 7, QStringLiteral("启动电容"), QStringLiteral("35uF"), 3, 25, 75, 20}};
    return d;
}

// The text layer of the form printed to an A4 PDF.
QString pdfText(JobForm form, const JobFormData& data, QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("form.pdf"));
    {
        // The writer lives only in this block, so the file is complete before pdftotext reads it.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        jobFormDocument(form, data)->print(&writer);
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // Failure to start, a timeout of 30 seconds and a non-zero exit all give an empty string,
    // which the calling test reports as missing text.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class JobFormsTest : public QObject {
    Q_OBJECT
  private slots:
    void printedFormsCarryTheJob_data();
    void printedFormsCarryTheJob();
    void userTextIsNotMarkup();
};

// Each row pairs texts the form must show with texts it must leave out. The absent ones are filled
// in the sample, so their absence shows that the form omits them, not that there was nothing to
// print.
void JobFormsTest::printedFormsCarryTheJob_data() {
    QTest::addColumn<int>("form");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("dispatch") << int(JobForm::Dispatch)
                              << QStringList{"派工单",
                                             "YW-15",
                                             "2011年2月17日9时5分",
                                             "2011年2月19日14时",
                                             "13900001111",
                                             "杭州市西湖区",
                                             "格力",
                                             "外壳划伤",
                                             "遥控器",
                                             "不制冷",
                                             "李四"}
                              << QStringList{"更换压缩机电容"};
    QTest::newRow("pickup receipt")
        << int(JobForm::PickupReceipt) << QStringList{"取机凭证",
                                                      "YW-15",
                                                      "空调",
                                                      "更换压缩机电容",
                                                      "135",
                                                      "50",
                                                      "2011年2月20日16时33分",
                                                      "客户签字"}
        << QStringList{"遥控器"};
    // "PJ-7" comes from the 7 in the sample part's second value, as "YW-15" comes from job number
    // 15.
    QTest::newRow("repair order") << int(JobForm::RepairOrder)
                                  << QStringList{"维修单", "不制冷",   "更换压缩机电容",
                                                 "PJ-7",   "启动电容", "35uF",
                                                 "75",     "135",      "现金"}
                                  << QStringList{};
}

void JobFormsTest::printedFormsCarryTheJob() {
    QFETCH(int, form);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    QTemporaryDir dir;
    const QString text = pdfText(JobForm(form), sampleData(), dir);
    QVERIFY2(!text.isEmpty(), "pdftotext gave no text");
    // Line breaks and table cells may split or pad words; compare without blanks.
    QString flat = text;
    flat.remove(QRegularExpression(QStringLiteral("\\s")));
    // No shop details were passed, so the program's name heads the form.
    QVERIFY(flat.contains(QStringLiteral("禾川维修工具箱")));
    QVERIFY(flat.contains(QStringLiteral("张三<b>")));
    for (const QString& e : expected) QVERIFY2(flat.contains(e), qPrintable(e));
    for (const QString& a : absent) QVERIFY2(!flat.contains(a), qPrintable(a));
}

void JobFormsTest::userTextIsNotMarkup() {
    JobFormData d = sampleData();
    // Holds a tag, an entity already written out and a line break, the three things that HTML
    // would interpret or swallow.
    d.job.fault = QStringLiteral("<img src=x>&amp;\n第二行");
    const QString html = jobFormHtml(JobForm::Dispatch, d);
    // The only image is the form's own QR code.
    QVERIFY(!html.contains(QStringLiteral("<img src=x")));
    QCOMPARE(html.count(QStringLiteral("<img")), 1);
    // The ampersand is escaped too, so "&amp;" becomes "&amp;amp;", while the line break becomes a
    // real <br>. That tag must not pass through the escaping, or it would print as text.
    QVERIFY(html.contains(QStringLiteral("&lt;img src=x&gt;&amp;amp;<br>第二行")));
    // Parsing the HTML undoes the escaping exactly once, so the plain text shows what the user
    // typed, with "&amp;" still written out.
    const auto doc = jobFormDocument(JobForm::Dispatch, d);
    QVERIFY(doc->toPlainText().contains(QStringLiteral("<img src=x>&amp;")));
}

QTEST_MAIN(JobFormsTest)
#include "job_forms_test.moc"

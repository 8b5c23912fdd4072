// The dialog "Отчеты" driven as the administrator drives it, on the demo institution's
// declarations: its lists are filled from their tables, a period in the wrong order is refused
// with its message, and a report writes its document.

#include "support/LoggedInModule.h"
#include "support/TestDatabase.h"
#include "ui/register/StandardReportsDialog.h"
#include "ui/widgets/KeyedComboBox.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QSpinBox>
#include <QtTest>

#include <memory>

class StandardReportsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void listsComeFromTheTablesAndAReportWritesItsDocument();
};

void StandardReportsDialogTest::listsComeFromTheTablesAndAReportWritesItsDocument()
{
    testsupport::TestDatabase db(testsupport::TestDatabase::Kind::Demo);
    db.database().disconnect();
    testsupport::LoggedInModule login(db.path(), QStringLiteral("admin"), QStringLiteral("admin"));
    ui::StandardReportsDialog dialog(login.module());
    QVERIFY(dialog.declarantList->count() > 1);  // "<Все>" and the demo's declarants
    QVERIFY(dialog.supplierList->count() > 1);
    QCOMPARE(dialog.districtList->itemText(dialog.districtList->count() - 1), QStringLiteral("<Другие районы>"));
    QCOMPARE(dialog.year2->maximum(), QDate::currentDate().year());

    dialog.reportList->setCurrentIndex(7);
    dialog.year1->setValue(dialog.year2->maximum());
    dialog.month1->setValue(3);
    dialog.year2->setValue(dialog.year2->maximum());
    dialog.month2->setValue(2);
    try {
        dialog.runReport();
        QFAIL("a reversed period must be refused");
    } catch (const std::exception& error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Первый отчетный период не должен быть больше второго!"));
    }

    QVERIFY(dialog.percentLabel->text().isEmpty());  // the refused report made no progress

    dialog.year1->setValue(dialog.year1->minimum());
    dialog.month1->setValue(1);
    // The percentage label shows how far the report has come: all of it, once its document is written.
    const QString path = dialog.runReport();
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(path.endsWith(QStringLiteral(".rtf")));
    QCOMPARE(dialog.percentLabel->text(), QStringLiteral("100%"));
}

QTEST_MAIN(StandardReportsDialogTest)
#include "StandardReportsDialogTest.moc"

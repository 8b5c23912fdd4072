// The person card typed into as a user types: a person with no insurance number, only a policy
// or only a birth certificate, is saved new and again after an edit, and "Проверить" on the empty
// insurance number says it is right.

#include "register/PersonCard.h"
#include "support/LoggedInModule.h"
#include "support/RegisterSeed.h"
#include "support/TestDatabase.h"
#include "ui/register/PersonCardDialog.h"
#include "ui/widgets/KeyedComboBox.h"

#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

class PersonCardDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void personWithOneDocumentIsSaved_data();
    void personWithOneDocumentIsSaved();
    void emptySnilsChecksAsRight();

private:
    // Runs a single-value query on the test database through the seed helper.
    QVariant value(const QString& sql) { return registerseed::scalar(m_db->database(), sql); }

    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<testsupport::LoggedInModule> m_login;
};

namespace {

// The number handed as the fourth argument to both PersonCard and PersonCardDialog throughout this
// file.
constexpr int kRegional = 2;
// Sixteen-digit policy number that is typed into the policy field and expected back in NPOL.
const QString kPolicy = QStringLiteral("7700000000001238");

// Focus and keys, as the keyboard gives them: masked edits see each character at the cursor,
// which "Home" puts at the field's start as a click into an empty field does. A Cyrillic letter
// comes as the text of a key the test keyboard has no code for.
void type(QWidget* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Home);
    for (const QChar c : text) {
        // ASCII characters go through keyClicks, which maps them to key codes. Any other
        // character, such as a Cyrillic letter, is sent as an unknown key carrying that character
        // as its text.
        if (c.unicode() < 0x80)
            QTest::keyClicks(edit, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Fills in the surname, name, birth date and address for both data rows. The surname is typed in
// lower case while the stored value is compared in upper case.
void typeNamesAndAddress(ui::PersonCardDialog& card, const QString& surname)
{
    type(card.surnameEdit, surname);
    type(card.nameEdit, QStringLiteral("анна"));
    card.birthDateEdit->setDate(QDate(2015, 4, 5));
    type(card.addressEdit, QStringLiteral("ул. Речная, 7"));
}

}  // namespace

void PersonCardDialogTest::init()
{
    // init runs before each test function and before each data row, so every case starts with a
    // freshly seeded database and a new login; cleanup drops them in reverse order.
    m_db = std::make_unique<testsupport::TestDatabase>();
    registerseed::seedSmallRegister(m_db->database());
    m_login = std::make_unique<testsupport::LoggedInModule>(m_db->path(), QStringLiteral("u1"), QStringLiteral("p"));
}

void PersonCardDialogTest::cleanup()
{
    m_login.reset();
    m_db.reset();
}

void PersonCardDialogTest::personWithOneDocumentIsSaved_data()
{
    QTest::addColumn<bool>("certificate");
    QTest::addColumn<QString>("stored");
    // "stored" holds FAM|NPOL|SDOC|NDOC in the same way the query below joins them, with empty
    // parts for missing documents. Its first part is also the surname that gets typed.
    QTest::newRow("policy only") << false << QStringLiteral("ПОЛИСОВА|") + kPolicy + QStringLiteral("||");
    // The certificate series is expected to be stored as its Roman part and its letters joined by
    // a hyphen, "IV-АБ", with the number in NDOC.
    QTest::newRow("birth certificate only") << true << QStringLiteral("МЕТРИКОВА||IV-АБ|123456");
}

void PersonCardDialogTest::personWithOneDocumentIsSaved()
{
    QFETCH(bool, certificate);
    QFETCH(QString, stored);
    core::DataModule& module = m_login->module();
    beneficiaries::PersonCard card(module.database(), module.prompts(), module.state(), kRegional);
    // Declared outside the block so the saved id survives the dialog, which is destroyed at the
    // closing brace.
    qint64 idp = 0;
    {
        ui::PersonCardDialog dialog(module, kRegional, card.blank());
        dialog.show();
        // section(u'|', 0, 0) takes the text before the first bar, for example "ПОЛИСОВА", which
        // is then lowered to "полисова" before typing.
        typeNamesAndAddress(dialog, stored.section(u'|', 0, 0).toLower());
        if (certificate) {
            type(dialog.seriesRomanEdit, QStringLiteral("IV"));
            type(dialog.seriesLettersEdit, QStringLiteral("АБ"));
            type(dialog.numberEdit, QStringLiteral("123456"));
            dialog.certificateDateEdit->setDate(QDate(2015, 5, 6));
        } else {
            type(dialog.policyEdit, kPolicy);
        }
        // setKey returns false when no entry has that key, so the case stops here instead of
        // saving without a category or diagnosis.
        QVERIFY(dialog.categoryList->setKey(QStringLiteral("201")));
        QVERIFY(dialog.diagnosisList->setKey(QStringLiteral("E11")));
        dialog.categoryStartEdit->setDate(QDate(2024, 1, 1));
        // Prompts are cleared just before OK, so any message that saving raises makes the next
        // check fail and prints that message's text.
        m_login->prompts().clear();
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        QVERIFY2(m_login->prompts().entries().isEmpty(), qPrintable(m_login->prompts().texts().join(u'\n')));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        idp = dialog.savedPerson();
    }
    QVERIFY(idp > 0);
    // "SS is null" matches only a person saved without an insurance number. coalesce turns each
    // missing document into an empty part, which keeps four fields separated by bars.
    const QString select = QStringLiteral("select FAM||'|'||coalesce(NPOL,'')||'|'||coalesce(SDOC,'')||'|'||coalesce(NDOC,'') "
                                          "from WREG_PEOPLE where SS is null and IDP=%1")
                               .arg(idp);
    QCOMPARE(value(select).toString(), stored);

    // The same person opened again and edited keeps its one document.
    ui::PersonCardDialog edited(module, kRegional, card.load(idp));
    edited.show();
    // Only the comment is edited. The documents must come back exactly as first saved, and the
    // comment must be stored.
    type(edited.commentEdit, QStringLiteral("переехала"));
    m_login->prompts().clear();
    QTest::mouseClick(edited.okButton, Qt::LeftButton);
    QVERIFY2(m_login->prompts().entries().isEmpty(), qPrintable(m_login->prompts().texts().join(u'\n')));
    QCOMPARE(edited.result(), int(QDialog::Accepted));
    QCOMPARE(value(select).toString(), stored);
    QCOMPARE(value(QStringLiteral("select COMMENT from WREG_PEOPLE where IDP=%1").arg(idp)).toString(), QStringLiteral("переехала"));
}

void PersonCardDialogTest::emptySnilsChecksAsRight()
{
    core::DataModule& module = m_login->module();
    beneficiaries::PersonCard card(module.database(), module.prompts(), module.state(), kRegional);
    ui::PersonCardDialog dialog(module, kRegional, card.blank());
    dialog.show();
    m_login->prompts().clear();
    // Pressing the check with the insurance number field still empty is expected to report that
    // the number is right.
    QTest::mouseClick(dialog.checkSnilsButton, Qt::LeftButton);
    QCOMPARE(m_login->prompts().last().text, QStringLiteral("СНИЛС верный."));
    // An eleven-digit number that the check is expected to reject.
    type(dialog.snilsEdit, QStringLiteral("11223344596"));
    QTest::mouseClick(dialog.checkSnilsButton, Qt::LeftButton);
    QCOMPARE(m_login->prompts().last().text, QStringLiteral("Неверный СНИЛС."));
}

QTEST_MAIN(PersonCardDialogTest)
#include "PersonCardDialogTest.moc"

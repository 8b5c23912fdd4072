/*
 * Dialog that edits a person's card in the register through a beneficiaries::PersonCard. The
 * constructor builds the main and category groups, fills the category and diagnosis lists, then
 * shows m_record. record() reads every control back over a copy of m_record, and okClicked hands
 * it to the card's save. The SNILS check, the pension fund comparison and the category lookup all
 * ask the same card and show its answers. execute decides where the record comes from and turns
 * the result into a PersonCardOutcome.
 */
#include "ui/register/PersonCardDialog.h"

#include "core/AppError.h"
#include "core/DataModule.h"
#include "core/Prompts.h"
#include "register/FilterLists.h"
#include "ui/register/CardFields.h"
#include "ui/register/DiagnosisComboBox.h"
#include "ui/widgets/ButtonRow.h"
#include "ui/widgets/DialogScaling.h"
#include "ui/widgets/KeyedComboBox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace ui {
namespace {

using beneficiaries::PersonRecord;

constexpr int kDesignButtonHeight = 25;

// Names are kept in capitals whatever the keyboard gives.
void upperCaseInput(QLineEdit* edit)
{
    // textEdited fires only on user edits, not on the setText below, so this doesn't recurse.
    // setText moves the cursor to the end, so the saved position is put back.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const int position = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(position);
    });
}

QLineEdit* maskedEdit(const QString& mask, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    // Qt input mask: each 9 requires a digit, and the character after ';' is the blank shown in
    // empty places.
    edit->setInputMask(mask);
    return edit;
}

}  // namespace

PersonCardDialog::PersonCardDialog(core::DataModule& module, int windowSource, PersonRecord record, QWidget* parent)
    : QDialog(parent),
      m_module(module),
      m_card(module.database(), module.prompts(), module.state(), windowSource),
      m_record(std::move(record)),
      m_windowSource(windowSource)
{
    setObjectName(QStringLiteral("PersonCardDialog"));
    setWindowTitle(m_record.idp == 0 ? QStringLiteral("Заполнение карточки пациента")
                                     : QStringLiteral("Редактирование карточки пациента"));
    okButton = new QPushButton(QStringLiteral("ОК"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    auto* layout = new QVBoxLayout(this);
    // The groups create the lists that fillCategoryLists and showRecord use, so they come first.
    // The lists are filled before showRecord so that its setKey calls can find the codes.
    layout->addWidget(mainGroup());
    layout->addWidget(categoryBox());
    layout->addLayout(buttonRow({okButton, cancelButton}));
    connect(okButton, &QPushButton::clicked, this, &PersonCardDialog::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    fillCategoryLists();
    showRecord(m_record);
    if (module.state().readOnlyDatabase) {
        okButton->hide();
        cancelButton->setText(QStringLiteral("Закрыть"));
        setWindowTitle(QStringLiteral("Просмотр карточки пациента"));
    }
    resize(640, 475);
    scaleDialog(this, cancelButton, kDesignButtonHeight);
}

QWidget* PersonCardDialog::mainGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Основная информация"), this);
    auto* form = new QFormLayout(group);
    sourceList = new KeyedComboBox(group);
    sourceList->setObjectName(QStringLiteral("cbLTYPE"));
    sourceList->setItems(beneficiaries::filterlists::sources());
    form->addRow(QStringLiteral("Источник финансирования"), sourceList);

    // A SNILS is shown as 000-000-000 00.
    snilsEdit = maskedEdit(QStringLiteral("999-999-999 99;_"), group);
    snilsEdit->setObjectName(QStringLiteral("edSS"));
    // At least the width of a full number, plus 16 pixels.
    snilsEdit->setMinimumWidth(snilsEdit->fontMetrics().horizontalAdvance(QStringLiteral("000-000-000 00")) + 16);
    checkSnilsButton = new QPushButton(QStringLiteral("Проверить"), group);
    checkSnilsButton->setToolTip(QStringLiteral("Проверить правильность контрольной суммы СНИЛС"));
    compareSnilsButton = new QPushButton(QStringLiteral("Сверить с ПФ"), group);
    compareSnilsButton->setToolTip(QStringLiteral("Сверить СНИЛС с регистром Пенсионного фонда"));
    auto* snilsRow = new QHBoxLayout;
    snilsRow->addWidget(snilsEdit, 1);
    snilsRow->addWidget(checkSnilsButton);
    snilsRow->addWidget(compareSnilsButton);
    form->addRow(QStringLiteral("СНИЛС*"), snilsRow);
    connect(checkSnilsButton, &QPushButton::clicked, this, &PersonCardDialog::checkSnils);
    connect(compareSnilsButton, &QPushButton::clicked, this, &PersonCardDialog::compareSnils);

    // The policy takes sixteen digits.
    policyEdit = maskedEdit(QStringLiteral("9999999999999999;_"), group);
    policyEdit->setObjectName(QStringLiteral("edNPOL"));
    form->addRow(QStringLiteral("Полис*"), policyEdit);
    militaryList = new KeyedComboBox(group);
    militaryList->setObjectName(QStringLiteral("cbSVO"));
    // The status is stored as key 0, 1 or 2, and 0 means no status.
    militaryList->addKeyed(QStringLiteral("<не имеет статуса>"), 0);
    militaryList->addKeyed(QStringLiteral("участник СВО"), 1);
    militaryList->addKeyed(QStringLiteral("член семьи участника СВО"), 2);
    form->addRow(QStringLiteral("СВО"), militaryList);

    seriesRomanEdit = new QLineEdit(group);
    seriesRomanEdit->setObjectName(QStringLiteral("edSDOC1"));
    // Up to four characters from the validator's set, upper-cased as typed. record() pads the
    // value to four with '_'.
    seriesRomanEdit->setMaxLength(4);
    seriesRomanEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1CILVXЛСУХ_]{0,4}")), seriesRomanEdit));
    upperCaseInput(seriesRomanEdit);
    seriesLettersEdit = new QLineEdit(group);
    seriesLettersEdit->setObjectName(QStringLiteral("edSDOC2"));
    // At most two capital letters, padded to two with '_' by record().
    seriesLettersEdit->setMaxLength(2);
    seriesLettersEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[А-ЯЁ_]{0,2}")), seriesLettersEdit));
    upperCaseInput(seriesLettersEdit);
    // The certificate number takes six digits.
    numberEdit = maskedEdit(QStringLiteral("999999;_"), group);
    numberEdit->setObjectName(QStringLiteral("edNDOC"));
    // The certificate date may stay empty.
    certificateDateEdit = optionalDateEdit(group);
    auto* certificate = new QHBoxLayout;
    certificate->addWidget(seriesRomanEdit);
    certificate->addWidget(new QLabel(QStringLiteral("-"), group));
    certificate->addWidget(seriesLettersEdit);
    certificate->addWidget(new QLabel(QStringLiteral("Номер"), group));
    certificate->addWidget(numberEdit);
    certificate->addWidget(new QLabel(QStringLiteral("Дата выдачи"), group));
    certificate->addWidget(certificateDateEdit);
    auto* certificateLabel = new QLabel(QStringLiteral("Свидетельство о рождении (при отсутствии СНИЛС и постоянного полиса)"), group);
    certificateLabel->setWordWrap(true);
    form->addRow(certificateLabel);
    form->addRow(certificate);

    surnameEdit = new QLineEdit(group);
    nameEdit = new QLineEdit(group);
    patronymicEdit = new QLineEdit(group);
    for (QLineEdit* edit : {surnameEdit, nameEdit, patronymicEdit})
        upperCaseInput(edit);
    form->addRow(QStringLiteral("Фамилия*"), surnameEdit);
    form->addRow(QStringLiteral("Имя*"), nameEdit);
    form->addRow(QStringLiteral("Отчество"), patronymicEdit);
    sexList = new QComboBox(group);
    // showRecord picks the index from this order (0 for "М", 1 for "Ж"), while record() stores the
    // text.
    sexList->addItems({QStringLiteral("М"), QStringLiteral("Ж")});
    form->addRow(QStringLiteral("Пол*"), sexList);
    birthDateEdit = optionalDateEdit(group);
    form->addRow(QStringLiteral("Дата рождения*"), birthDateEdit);
    addressEdit = new QPlainTextEdit(group);
    addressEdit->setFixedHeight(48);
    form->addRow(QStringLiteral("Адрес*"), addressEdit);
    commentEdit = new QLineEdit(group);
    commentEdit->setMaxLength(50);
    form->addRow(QStringLiteral("Комментарий"), commentEdit);
    return group;
}

QWidget* PersonCardDialog::categoryBox()
{
    categoryGroup = new QGroupBox(QStringLiteral("Категория льготности"), this);
    auto* form = new QFormLayout(categoryGroup);
    categoryList = new KeyedComboBox(categoryGroup);
    categoryList->setObjectName(QStringLiteral("cbKATL"));
    pensionCategoryButton = new QPushButton(QStringLiteral("Из регистра ПФ"), categoryGroup);
    pensionCategoryButton->setToolTip(QStringLiteral("Заполнить категорию льготности из регистра Пенсионного фонда"));
    connect(pensionCategoryButton, &QPushButton::clicked, this, &PersonCardDialog::fillCategoryFromPensionFund);
    auto* categoryRow = new QHBoxLayout;
    categoryRow->addWidget(categoryList, 1);
    categoryRow->addWidget(pensionCategoryButton);
    form->addRow(QStringLiteral("Категория льготности"), categoryRow);
    diagnosisList = new DiagnosisComboBox(categoryGroup);
    diagnosisList->setObjectName(QStringLiteral("cbDS"));
    form->addRow(QStringLiteral("Диагноз"), diagnosisList);
    categoryStartEdit = optionalDateEdit(categoryGroup);
    form->addRow(QStringLiteral("Дата включения"), categoryStartEdit);
    excludedBox = new QCheckBox(QStringLiteral("Дата исключения"), categoryGroup);
    categoryEndEdit = optionalDateEdit(categoryGroup);
    // Disabled until excludedBox is checked. showRecord checks the box for an excluded category,
    // which enables the edit.
    categoryEndEdit->setEnabled(false);
    form->addRow(excludedBox, categoryEndEdit);
    // Unchecking clears the end date, which record() then reads as no date.
    connect(excludedBox, &QCheckBox::toggled, this, [this](bool on) {
        categoryEndEdit->setEnabled(on);
        if (!on)
            setOptionalDate(categoryEndEdit, QDate());
    });
    return categoryGroup;
}

void PersonCardDialog::fillCategoryLists()
{
    // Only the categories for this window source, passed as text.
    categoryList->setItems(beneficiaries::filterlists::cardCategories(m_module.database(), QString::number(m_windowSource)));
    // Nothing is chosen until showRecord sets a key.
    categoryList->setCurrentIndex(-1);
    diagnosisList->setItems(beneficiaries::filterlists::diagnoses(m_module.database()));
    diagnosisList->setCurrentIndex(-1);
}

void PersonCardDialog::showRecord(const PersonRecord& record)
{
    sourceList->setKey(record.ltype);
    // The source can be changed only on a saved person (idp not 0).
    sourceList->setEnabled(record.idp != 0);
    snilsEdit->setText(record.snils);
    policyEdit->setText(record.policy);
    militaryList->setKey(record.military);
    // Series are stored padded with '_' and shown without it: "IV__" appears as "IV".
    seriesRomanEdit->setText(QString(record.seriesRoman).remove(u'_'));
    seriesLettersEdit->setText(QString(record.seriesLetters).remove(u'_'));
    numberEdit->setText(record.certificateNumber);
    setOptionalDate(certificateDateEdit, record.certificateDate);
    surnameEdit->setText(record.surname);
    nameEdit->setText(record.name);
    patronymicEdit->setText(record.patronymic);
    // Any value other than "Ж" shows as "М".
    sexList->setCurrentIndex(record.sex == QLatin1String("Ж") ? 1 : 0);
    setOptionalDate(birthDateEdit, record.birthDate);
    addressEdit->setPlainText(record.address);
    commentEdit->setText(record.comment);
    // The category group appears only when the record carries a category.
    categoryGroup->setVisible(record.withCategory);
    // An empty code leaves the list with no choice, as fillCategoryLists left it.
    if (!record.categoryCode.isEmpty())
        categoryList->setKey(record.categoryCode);
    if (!record.diagnosis.isEmpty())
        diagnosisList->setKey(record.diagnosis);
    setOptionalDate(categoryStartEdit, record.categoryStart);
    excludedBox->setChecked(record.excluded);
    // Set after the check box, so a toggle can't clear it.
    setOptionalDate(categoryEndEdit, record.categoryEnd);
    // The two pension fund buttons appear only for window source 1.
    const bool federal = m_windowSource == 1;
    compareSnilsButton->setVisible(federal);
    pensionCategoryButton->setVisible(federal);
}

beneficiaries::PersonRecord PersonCardDialog::record() const
{
    PersonRecord record = m_record;
    record.ltype = sourceList->keyText().toInt();
    record.snils = snilsEdit->text();
    record.policy = policyEdit->text();
    record.military = militaryList->keyText().toInt();  // nothing chosen is no status
    // "IV" is stored as "IV__", the form that showRecord strips.
    record.seriesRoman = seriesRomanEdit->text().leftJustified(4, u'_');
    record.seriesLetters = seriesLettersEdit->text().leftJustified(2, u'_');
    record.certificateNumber = numberEdit->text();
    record.certificateDate = optionalDate(certificateDateEdit);
    record.surname = surnameEdit->text();
    record.name = nameEdit->text();
    record.patronymic = patronymicEdit->text();
    record.sex = sexList->currentText();
    record.birthDate = optionalDate(birthDateEdit);
    record.address = addressEdit->toPlainText();
    record.comment = commentEdit->text();
    record.categoryCode = categoryList->keyText();
    // No chosen diagnosis gives an empty code.
    record.diagnosis = diagnosisList->currentIndex() >= 0 ? diagnosisList->keyText() : QString();
    record.categoryStart = optionalDate(categoryStartEdit);
    record.excluded = excludedBox->isChecked();
    record.categoryEnd = optionalDate(categoryEndEdit);
    return record;
}

void PersonCardDialog::okClicked()
{
    okButton->setFocus();  // edits still being typed reach the record
    PersonRecord current = record();
    try {
        // An empty result keeps the card open without a message from here. An exception is shown
        // and also keeps the card open.
        if (const std::optional<qint64> saved = m_card.save(current)) {
            m_saved = *saved;
            accept();
        }
    } catch (const std::exception& error) {
        m_module.errorHandler().handle(error);  // the card stays open with the user's data
    }
}

void PersonCardDialog::checkSnils()
{
    m_module.prompts().info(m_card.snilsCheckText(snilsEdit->text()));
}

void PersonCardDialog::compareSnils()
{
    // The comparison uses the card as currently typed, not the saved record.
    m_module.prompts().info(m_card.pensionFundComparison(record()));
}

void PersonCardDialog::fillCategoryFromPensionFund()
{
    // The lookup also uses the card as typed. When it finds no category, the list keeps its
    // current choice.
    if (const std::optional<QString> code = m_card.pensionFundCategory(record()))
        categoryList->setKey(*code);
}

PersonCardOutcome PersonCardDialog::execute(core::DataModule& module, qint64 idp, int windowSource, const QString& pensionKey,
                                            QWidget* parent)
{
    beneficiaries::PersonCard card(module.database(), module.prompts(), module.state(), windowSource);
    PersonRecord record;
    // A saved person is loaded. Otherwise a pension fund key that is neither empty nor "0" starts
    // from the pension fund data. Otherwise the card starts blank.
    if (idp != 0) {
        record = card.load(idp);
    } else if (!pensionKey.isEmpty() && pensionKey != QLatin1String("0")) {
        std::variant<PersonRecord, qint64> found = card.fromPensionFund(pensionKey);
        // When the pension fund lookup yields a key instead of a record, no dialog opens and the
        // caller gets Found with that key.
        if (std::holds_alternative<qint64>(found))
            return {PersonCardOutcome::Kind::Found, std::get<qint64>(found)};
        record = std::get<PersonRecord>(found);
    } else {
        record = card.blank();
    }
    PersonCardDialog dialog(module, windowSource, record, parent);
    // A cancelled dialog returns the default outcome.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Saved carries the key that the card's save returned.
    return {PersonCardOutcome::Kind::Saved, dialog.savedPerson()};
}

}  // namespace ui

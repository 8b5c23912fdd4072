// The records of a long answer are read a batch at a time; they must be exactly the records a
// reading of the whole document finds, whatever the answer's form.

#include "core/AppError.h"
#include "exchange/ResultRecords.h"
#include "exchange/ServiceResponse.h"
#include "support/CaseName.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace exchange;

namespace {

// Each record as its name and the texts of its fields, read as the reference loader reads them.
QStringList recordsOf(ResultRecords records)
{
    QStringList read;
    for (pugi::xml_node record = records.next(); record; record = records.next()) {
        QStringList fields{localName(record)};
        for (pugi::xml_node field = record.first_child(); field; field = field.next_sibling())
            fields << QString::fromUtf8(field.name()) + u'=' + nodeText(field);
        read << fields.join(u'|');
    }
    return read;
}

QStringList readWhole(const QByteArray& answer)
{
    ServiceResponse response{QByteArray(answer)};
    return recordsOf(response.records(response.methodResult(QStringLiteral("GetSP_MNN"))));
}

QStringList readInBatches(const QByteArray& answer, bool* inBatches = nullptr)
{
    ServiceResponse response(QByteArray(answer), QStringLiteral("GetSP_MNN"));
    if (inBatches)
        *inBatches = response.readsRecordsInBatches();
    return recordsOf(response.records(response.methodResult(QStringLiteral("GetSP_MNN"))));
}

// A comment long enough that the result is the larger part of the answer, as in the answers
// worth reading by batches; both readings pass over it.
const QByteArray kFiller = "<!--" + QByteArray(2000, '.') + "-->";

// The answer around `result`, with the filler put into the result when it has content.
QByteArray envelope(QByteArray result)
{
    if (!result.contains("/>") || result.indexOf("/>") > result.indexOf('>'))
        result.insert(result.indexOf('>') + 1, kFiller);
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- the service's <comment> -->\n"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n  <soap:Body>\n"
           "    <GetSP_MNNResponse xmlns=\"http://department\">\n" +
           result + "\n    </GetSP_MNNResponse>\n  </soap:Body>\n</soap:Envelope>\n";
}

struct FormCase {
    const char* name;
    QByteArray answer;
    int records;
};

void PrintTo(const FormCase& c, std::ostream* out)
{
    *out << c.name;
}

QByteArray manyRecords(int count)
{
    QByteArray result = "<GetSP_MNNResult>";
    for (int i = 0; i < count; ++i)
        result += "\n  <SP_MNN><C_MNN>" + QByteArray::number(i) + "</C_MNN><NAME_MNN>Международное &amp; наименование " +
                  QByteArray::number(i) + "</NAME_MNN><NAME_MNN_L><![CDATA[Nomen <" + QByteArray::number(i) +
                  ">]]></NAME_MNN_L></SP_MNN>";
    return envelope(result + "\n</GetSP_MNNResult>");
}

class ResultRecordsForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(ResultRecordsForm, BatchesGiveTheRecordsOfTheWholeDocument)
{
    const FormCase& c = GetParam();
    const QStringList whole = readWhole(c.answer);
    EXPECT_EQ(whole.size(), c.records);
    bool inBatches = false;
    EXPECT_EQ(readInBatches(c.answer, &inBatches), whole);
    EXPECT_TRUE(inBatches || c.records == 0) << "the records were not read by batches";
}

// An answer whose records are the smaller part is parsed whole: its outline would cost more to
// copy than the batches save.
TEST(ResultRecordsChoice, AResultSmallerThanTheRestIsParsedWhole)
{
    const QByteArray answer = "<Envelope><Body><Padding>" + QByteArray(5000, 'x') +
                              "</Padding><GetSP_MNNResponse><GetSP_MNNResult><SP_MNN>1</SP_MNN></GetSP_MNNResult>"
                              "</GetSP_MNNResponse></Body></Envelope>";
    bool inBatches = true;
    EXPECT_EQ(readInBatches(answer, &inBatches), readWhole(answer));
    EXPECT_FALSE(inBatches);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ResultRecordsForm,
    ::testing::Values(
        FormCase{"Plain", envelope("<GetSP_MNNResult><SP_MNN><C_MNN>1</C_MNN></SP_MNN><SP_MNN><C_MNN>2</C_MNN></SP_MNN></GetSP_MNNResult>"), 2},
        FormCase{"PrefixesAndCase",
                 "<S:ENVELOPE xmlns:S=\"e\"><s:body><ns2:getsp_mnnRESPONSE xmlns:ns2=\"x\"><ns2:GETSP_MNNRESULT>" + kFiller +
                 "<ns2:sp_mnn><ns2:C_MNN>7</ns2:C_MNN></ns2:sp_mnn></ns2:GETSP_MNNRESULT></ns2:getsp_mnnRESPONSE></s:body></S:ENVELOPE>",
                 1},
        FormCase{"CommentsInstructionsAndCdataBetweenAndInside",
                 envelope("<GetSP_MNNResult><!-- <SP_MNN>not a record</SP_MNN> --><?note a > b?>"
                          "<SP_MNN><C_MNN><![CDATA[</SP_MNN>]]></C_MNN><!-- </SP_MNN> --></SP_MNN>text between"
                          "<SP_MNN/><SP_MNN a=\"x > y\" b='</SP_MNN>'><C_MNN>3</C_MNN></SP_MNN></GetSP_MNNResult>"),
                 3},
        FormCase{"NestedElementsOfTheRecordsName",
                 envelope("<GetSP_MNNResult><SP_MNN><SP_MNN><SP_MNN>deep</SP_MNN></SP_MNN></SP_MNN><SP_MNN>2</SP_MNN></GetSP_MNNResult>"), 2},
        FormCase{"TwoResultsTheFirstCounts",
                 envelope("<GetSP_MNNResult><SP_MNN>1</SP_MNN></GetSP_MNNResult><GetSP_MNNResult><SP_MNN>2</SP_MNN><SP_MNN>3</SP_MNN></GetSP_MNNResult>"),
                 1},
        FormCase{"CyrillicNames",
                 envelope("<GetSP_MNNResult><Запись><Поле>значение</Поле></Запись><ЗАПИСЬ/></GetSP_MNNResult>"), 2},
        FormCase{"EmptyResult", envelope("<GetSP_MNNResult>  </GetSP_MNNResult>"), 0},
        FormCase{"SelfClosedResult", envelope("<GetSP_MNNResult/>"), 0},
        FormCase{"ManyBatches", manyRecords(30000), 30000}),
    testsupport::CaseName());

// What a reading of the whole document refuses is refused the same way, with the same sentence,
// whether the flaw lies around the records or among them.
TEST(ResultRecordsFlaws, AFlawIsAStructureErrorInBothReadings)
{
    const QByteArray answers[] = {
        envelope("<GetSP_MNNResult><SP_MNN><C_MNN>1</C_MNN></SP_MNN><SP_MNN><C_MNN>2</SP_MNN></GetSP_MNNResult>"),
        envelope("<GetSP_MNNResult><SP_MNN><C_MNN>1</C_MNN></SP_MNN><SP_MNN><C_MNN 1</C_MNN></SP_MNN></GetSP_MNNResult>"),
        envelope("<GetSP_MNNResult><SP_MNN>1</SP_MNN></GetSP_MNNResult><unclosed>"),
        "<!DOCTYPE x [<!ENTITY e \"v\">]>" + envelope("<GetSP_MNNResult><SP_MNN>&e;</SP_MNN></GetSP_MNNResult"),
    };
    const QString prefix = QStringLiteral("Неправильная структура ответа от сервиса!\r\n");
    for (const QByteArray& answer : answers) {
        for (const bool batches : {false, true}) {
            QString message;
            try {
                batches ? readInBatches(answer) : readWhole(answer);
            } catch (const core::AppError& error) {
                message = error.message();
            }
            EXPECT_TRUE(message.startsWith(prefix)) << (batches ? "batches: " : "whole: ") << answer.constData() << " -> "
                                                    << message.toStdString();
        }
    }
}

}  // namespace

/*
 * Tests the text of SendReq upload messages: how quantities are formatted, how the signed quantity
 * string is built, and how the SOAP envelope is built. The envelope is parsed back with pugixml to
 * check escaping, Base64 encoding, ISO dates and elements left out.
 */
#include "exchange/SendReqMessage.h"
#include "exchange/UploadLine.h"
#include "support/CaseName.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

// `name` becomes the test case name through `CaseName`. As the cases show, `value` `{250, 2}`
// means 250 with two decimal places, which is 2.5.
struct QuantityCase {
    const char* name;
    db::Numeric value;
    const char* text;
};

class QuantityTextTest : public ::testing::TestWithParam<QuantityCase> {};

TEST_P(QuantityTextTest, HasADecimalPointAndNoTrailingZeros)
{
    EXPECT_EQ(exchange::quantityText(GetParam().value), QLatin1String(GetParam().text));
}

// Together the cases cover dropping trailing zeros ("15", "-3"), zero and a value below one, which
// keeps its leading "0".
INSTANTIATE_TEST_SUITE_P(Quantities, QuantityTextTest,
                         ::testing::Values(QuantityCase{"OneDecimal", {250, 2}, "2.5"},
                                           QuantityCase{"Whole", {1500, 2}, "15"},
                                           QuantityCase{"Negative", {-300, 2}, "-3"},
                                           QuantityCase{"Zero", {0, 2}, "0"},
                                           QuantityCase{"BelowOne", {10, 2}, "0.1"},
                                           QuantityCase{"TwoDecimals", {12345, 2}, "123.45"}),
                         testsupport::CaseName());

TEST(SignedQuantitiesTest, SignsTheLinesWithAQuantityJoinedBySixCharacters)
{
    exchange::SignedQuantities text;
    text.add({12, {250, 2}, 1, true});
    // This line has quantity 0 and no reason, and adding it leaves the text unchanged.
    text.add({20, {0, 2}, std::nullopt, true});
    EXPECT_EQ(text.text(), QStringLiteral("12=2.5"));
    text.add({30, {-100, 2}, 2, true});
    // Lines are joined by the six-character literal "#13#10", not by a real line break. -1.00 is
    // written as "-1".
    EXPECT_EQ(text.text(), QStringLiteral("12=2.5#13#1030=-1"));

    exchange::SignedQuantities empty;
    empty.markEmpty();
    // A text marked empty is just "=".
    EXPECT_EQ(empty.text(), QStringLiteral("="));
}

// pugixml matches element names literally, prefix included, so the "m:" namespace prefix is added
// here.
pugi::xml_node child(const pugi::xml_node& node, const char* name)
{
    return node.child((std::string("m:") + name).c_str());
}

TEST(SendReqMessageTest, ValuesAreEscapedAndFilesEncoded)
{
    exchange::SendReqMessage message{QStringLiteral("0101001"), QStringLiteral("p&ss<w>\"d"), QDate(2027, 1, 1),
                                     QDate(2026, 12, 1), QStringLiteral("1"),
                                     {{QByteArray("PK\x03\x04zip", 7), QStringLiteral(";4;"), {}}, {{}, {}, QByteArray("sig")}},
                                     {{12, QStringLiteral("2.5"), 1}, {20, QStringLiteral("0"), std::nullopt}}};
    const QByteArray envelope = exchange::buildSendReqEnvelope(message).toUtf8();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(envelope.constData(), envelope.size()));
    const pugi::xml_node call = document.first_child().child("SOAP-ENV:Body").child("m:SendReq");
    ASSERT_TRUE(call);
    // Quotes, ampersands and angle brackets in the password come back unchanged after parsing,
    // which shows they were escaped in the envelope.
    EXPECT_STREQ(child(call, "Password").text().get(), "p&ss<w>\"d");
    EXPECT_STREQ(child(call, "Date_Ver").text().get(), "2026-12-01");

    const pugi::xml_node attachment = child(child(call, "ReqFiles"), "ReqFile");
    EXPECT_EQ(QByteArray::fromBase64(child(attachment, "FileBase64").text().get()), QByteArray("PK\x03\x04zip", 7));
    EXPECT_STREQ(child(attachment, "Comment").text().get(), ";4;");
    // The second file entry carries only a signature, so its FileBase64 is empty and its Sign
    // holds the Base64 of "sig".
    const pugi::xml_node signature = attachment.next_sibling();
    EXPECT_STREQ(child(signature, "FileBase64").text().get(), "");
    EXPECT_EQ(QByteArray::fromBase64(child(signature, "Sign").text().get()), QByteArray("sig"));

    const pugi::xml_node first = child(child(call, "Req"), "Req");
    EXPECT_STREQ(child(first, "KO").text().get(), "2.5");
    EXPECT_STREQ(child(first, "Reason").text().get(), "1");
    // DATE_ADD of each line is the version date, 2026-12-01.
    EXPECT_STREQ(child(first, "DATE_ADD").text().get(), "2026-12-01");
    // The second line has no reason, so its Reason element is left out rather than written empty.
    EXPECT_FALSE(child(first.next_sibling(), "Reason"));
}

}  // namespace

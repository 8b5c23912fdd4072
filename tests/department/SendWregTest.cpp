// SendWREG: a batch of register rows zipped as "attach.xml"; the Department keeps the archive
// and the document as received and answers "OK" or why it refuses the batch.

#include <fstream>
#include <iterator>
#include <memory>

#include <QJsonArray>

#include <zip.h>

#include "DepartmentFixture.h"
#include "SendReqBody.h"

namespace department_test {
namespace {

// zip_discard frees an archive without writing it, for handles still owned when the pointer goes
// out of scope.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// One record of the given table whose key element always holds 1, with the given LPU_ID and DEL
// set to "-".
std::string record(const std::string& table, const std::string& key, const std::string& lpu)
{
    return "\r\n\t\t<" + table + ">\r\n\t\t\t<" + key + ">1</" + key + ">\r\n\t\t\t<LPU_ID>" + lpu
           + "</LPU_ID>\r\n\t\t\t<DEL>-</DEL>\r\n\t\t</" + table + ">";
}

// The content of attach.xml: the records inside a SOAP Envelope and Body, with CR LF line breaks.
std::string payload(const std::string& records)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "\r\n\t<soap:Body>"
           + records + "\r\n\t</soap:Body>\r\n</soap:Envelope>";
}

class RegisterBatches : public DepartmentFixture {
protected:
    // The archive as the institution makes it: one entry "attach.xml", compression level 9.
    std::string zipped(const std::string& xml)
    {
        // The file lies in the fixture's dir_ and is truncated on each call, so several archives
        // in one test start fresh.
        const std::string path = (dir_ / "attach.zip").string();
        int error = 0;
        std::unique_ptr<zip_t, ZipCloser> archive(zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
        EXPECT_TRUE(archive);
        // Passing 0 as freep keeps libzip from freeing xml's buffer; the data is only read at
        // zip_close, while xml is still alive.
        zip_source_t* source = zip_source_buffer(archive.get(), xml.data(), xml.size(), 0);
        const zip_int64_t index = zip_file_add(archive.get(), "attach.xml", source, ZIP_FL_OVERWRITE);
        EXPECT_GE(index, 0);
        zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
        // On success zip_close has freed the archive, so release() keeps the deleter from freeing
        // it twice; on failure the handle stays valid and is discarded.
        if (zip_close(archive.get()) == 0)
            archive.release(); // zip_close freed it
        else
            ADD_FAILURE() << zip_strerror(archive.get());
        // The archive is read back byte for byte so it can be sent and compared with what the
        // Department keeps.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string send(const std::string& base64)
    {
        // SendWREG names the institution parameter User, not LPU_ID.
        const SoapReply reply = call("SendWREG", param("User", kLpu) + param("Password", kPassword) + param("Base64", base64));
        EXPECT_EQ(reply.status, 200) << reply.body;
        pugi::xml_document document;
        return resultOf(document, reply, "SendWREG").text().get();
    }
};

TEST_F(RegisterBatches, KeepsTheArchiveAndItsDocument)
{
    // Two WREG_PEOPLE records and one WREG_LS record, counted per table below as 2 and 1.
    const std::string xml = payload(record("WREG_PEOPLE", "IDP", kLpu) + record("WREG_PEOPLE", "IDP", kLpu)
                                    + record("WREG_LS", "IDL", kLpu));
    const std::string zip = zipped(xml);
    ASSERT_EQ(send(toBase64(zip)), "OK");

    const QJsonArray batches = received().value(QLatin1String("wreg_batches")).toArray();
    ASSERT_EQ(batches.size(), 1);
    const QJsonObject batch = batches.first().toObject();
    EXPECT_EQ(batch.value(QLatin1String("result")).toString().toStdString(), "OK");
    EXPECT_EQ(batch.value(QLatin1String("user")).toString().toStdString(), kLpu);
    // Both the archive and the unpacked document must be stored exactly as sent.
    EXPECT_EQ(fromBase64(batch.value(QLatin1String("zip_base64")).toString().toStdString()), zip);
    EXPECT_EQ(fromBase64(batch.value(QLatin1String("attach_xml_base64")).toString().toStdString()), xml);
    const QJsonObject records = batch.value(QLatin1String("records")).toObject();
    EXPECT_EQ(records.value(QLatin1String("WREG_PEOPLE")).toInt(), 2);
    EXPECT_EQ(records.value(QLatin1String("WREG_LS")).toInt(), 1);
}

TEST_F(RegisterBatches, RefusesWhatItCannotTake)
{
    // A record of another LPU refuses the batch, and the answer quotes that LPU_ID.
    EXPECT_EQ(send(toBase64(zipped(payload(record("WREG_PEOPLE", "IDP", "0202002"))))),
              "Запись WREG_PEOPLE относится к другому ЛПУ (\"0202002\")");
    // rfind at position 0 is a prefix test, because the unpacking error detail after the colon
    // varies.
    EXPECT_EQ(send(toBase64("not an archive")).rfind("Не удалось распаковать архив: ", 0), 0u);

    // A refusal armed for one call: the next good batch is refused with the given text, the one
    // after it is taken.
    const ToolResult set = tool({"switch", "--refuse", "SendWREG=Регистр на сверке", "--times", "1"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    const std::string good = toBase64(zipped(payload(record("WREG_PEOPLE", "IDP", kLpu))));
    EXPECT_EQ(send(good), "Регистр на сверке");
    EXPECT_EQ(send(good), "OK");
}

TEST_F(RegisterBatches, RefusesARecordWithoutItsKeyAndOnlyThePartTheOperatorNamed)
{
    // The key expected for WREG_PEOPLECATL is IDPC, but record() was given IDP, so the batch is
    // refused.
    EXPECT_EQ(send(toBase64(zipped(payload(record("WREG_PEOPLECATL", "IDP", kLpu))))),
              "Запись WREG_PEOPLECATL без ключа IDPC");

    // Of the three good batches sent after this switch, only the second is refused; those before
    // and after answer OK.
    const ToolResult set = tool({"switch", "--refuse-part", "2"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    const std::string good = toBase64(zipped(payload(record("WREG_PEOPLE", "IDP", kLpu))));
    EXPECT_EQ(send(good), "OK");
    EXPECT_EQ(send(good), "Часть 2 отклонена Департаментом");
    EXPECT_EQ(send(good), "OK");

    const ToolResult listed = tool({"batches"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // The batches listing shows each batch's result and per-table counts separated by tabs.
    EXPECT_NE(listed.out.find("\tЧасть 2 отклонена Департаментом\tWREG_PEOPLE=1\n"), std::string::npos) << listed.out;
}

} // namespace
} // namespace department_test

// How the import from the older register program finds a person it already wrote: a shared text
// in the insurance-number column makes two of its patients one person only when it is a valid
// number; otherwise the names, birth date, number text and address must agree as well.

#include "register/OldRegisterWriter.h"
#include "support/CaseName.h"
#include "support/RegisterSeed.h"
#include "support/TestDatabase.h"

#include "SnilsIdentityCases.h"

#include <gtest/gtest.h>

namespace {

class OldRegisterPersonMatchTest : public ::testing::TestWithParam<snilscases::SnilsCase> {
protected:
    beneficiaries::OldPerson person(const char* surname) const
    {
        beneficiaries::OldPerson person;
        person.surname = QString::fromUtf8(surname);
        person.name = QStringLiteral("АННА");
        person.patronymic = QStringLiteral("ПЕТРОВНА");
        person.birthDate = QDate(1950, 3, 4);
        person.snils = QString::fromUtf8(GetParam().snils);
        person.address = QStringLiteral("ул. Мира, 2");
        person.sex = QStringLiteral("Ж");
        person.source = 2;
        return person;
    }

    testsupport::TestDatabase m_db;
};

TEST_P(OldRegisterPersonMatchTest, AnotherPatientWithTheSameNumberIsFoundOnlyWhenItIsValid)
{
    registerseed::exec(m_db.database(), QStringLiteral("insert into SP_REQLPU (ID, C_OGRN, NAME) values ('L1', '1', 'Первая больница')"));
    beneficiaries::OldRegisterWriter writer(m_db.database(), QStringLiteral("L1"), QStringLiteral("u1"));
    writer.clearInstitution();
    const qint64 idp = writer.insertPerson(person("ИВАНОВА"));
    EXPECT_EQ(writer.findPerson(person("ПЕТРОВА")).has_value(), GetParam().identity);
    const std::optional<beneficiaries::FoundPerson> same = writer.findPerson(person("ИВАНОВА"));
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(same->idp, idp);
}

INSTANTIATE_TEST_SUITE_P(Cases, OldRegisterPersonMatchTest, snilscases::values(), testsupport::CaseName{});

}  // namespace

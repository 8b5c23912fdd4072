"""Reads every field of every record of a DBF file with Debian's python3-dbf and prints the
number of records and the total length of the values' texts (the same work as our side)."""
import sys
import warnings

warnings.simplefilter("ignore")
import dbf  # noqa: E402

table = dbf.Table(sys.argv[1], codepage="cp866")
table.open(dbf.READ_ONLY)
names = table.field_names
records = 0
total = 0
for record in table:
    records += 1
    for name in names:
        value = record[name]
        if value is not None:
            total += len(str(value).rstrip())
table.close()
print(records, total)

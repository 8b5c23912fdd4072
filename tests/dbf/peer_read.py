"""Reads a DBF file with Debian's python3-dbf and prints what it saw as JSON:
the code-page mark, the fields and every record's values as text."""
import json
import sys
import warnings

warnings.simplefilter("ignore")
import dbf  # noqa: E402


def text(value):
    if value is None:
        return None
    if isinstance(value, bool):
        return "T" if value else "F"
    if hasattr(value, "isoformat"):
        return value.isoformat()
    if isinstance(value, str):
        return value.rstrip()
    return repr(value)


def main():
    path, codepage = sys.argv[1], sys.argv[2]
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    mark = table._meta.header.codepage()  # the byte as the reader parsed it
    table.close()
    # The mark 87 means "the Windows code page"; which one is the reader's to be told.
    table = dbf.Table(path, codepage=codepage)
    table.open(dbf.READ_ONLY)
    fields = []
    for name in table.field_names:
        letter, length, decimals, _ = table.field_info(name)
        fields.append([name.upper(), chr(letter), length, decimals])
    records = [[dbf.is_deleted(r)] + [text(r[n]) for n in table.field_names] for r in table]
    table.close()
    json.dump({"mark": mark, "fields": fields, "records": records}, sys.stdout, ensure_ascii=False)


main()

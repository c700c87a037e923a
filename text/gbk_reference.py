"""Converts GBK characters with Python's codecs, as a reference for the program's own conversion.

Each argument is the hex of one GBK character. For each one a line is printed: the hex of its
UTF-8 form and the hex of that UTF-8 text encoded back to GBK, or "-" when the codec rejects it.
"""
import sys

# Python's "gbk" codec follows GBK proper and lacks the euro sign that code page 936 puts at the
# single byte 0x80; that one character is taken from the code page's table.
CODE_PAGE_936_ONLY = {b"\x80": "\u20ac"}


def to_gbk(text):
    for gbk, character in CODE_PAGE_936_ONLY.items():
        if text == character:
            return gbk
    return text.encode("gbk")


for argument in sys.argv[1:]:
    gbk = bytes.fromhex(argument)
    try:
        text = CODE_PAGE_936_ONLY.get(gbk) or gbk.decode("gbk")
    except UnicodeDecodeError:
        print("-")
        continue
    print(text.encode("utf-8").hex(), to_gbk(text).hex())

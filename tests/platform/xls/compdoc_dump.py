# Reads one stream of a compound document with python3-xlrd's own container
# reader; prints its size and Adler-32 sum, and any complaint the reader logged.
import zlib
import io
import sys
from xlrd import compdoc

log = io.StringIO()
with open(sys.argv[1], 'rb') as f:
    doc = compdoc.CompDoc(f.read(), logfile=log)
data = doc.get_named_stream(sys.argv[2])
print(len(data), zlib.adler32(data))
sys.stdout.write(log.getvalue())

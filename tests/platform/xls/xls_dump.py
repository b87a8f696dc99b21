# Prints what python3-xlrd reads from a workbook, one fact a line, tab
# separated, for the C++ tests to compare: sheets, cells with their format,
# merged ranges, column widths and row heights, and the page setup records
# (paper, scale, orientation, margins, page breaks) read from the sheet
# streams that xlrd's container reader gives.
import struct
import sys
import xlrd


def esc(s):
    return (s.replace('\\', '\\\\').replace('\t', '\\t').replace('\n', '\\n')
            .replace('\r', '\\r'))


def rgb(book, index):
    c = book.colour_map.get(index)
    return '' if c is None else '%02X%02X%02X' % c


# Ragged rows: a cell in the last row must not make every row 256 cells long.
book = xlrd.open_workbook(sys.argv[1], formatting_info=True, ragged_rows=True)
# "edges" as second argument: only the first four and last two rows of each sheet,
# for workbooks too large to print whole.
edges = len(sys.argv) > 2 and sys.argv[2] == 'edges'
out = []
for si, sh in enumerate(book.sheets()):
    out.append('\t'.join(['sheet', str(si), esc(sh.name), str(sh.nrows), str(sh.ncols)]))
    rows = range(sh.nrows)
    if edges:
        rows = sorted(set([r for r in (0, 1, 2, 3, sh.nrows - 2, sh.nrows - 1) if 0 <= r < sh.nrows]))
    for r in rows:
        for c in range(sh.row_len(r)):
            cell = sh.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_TEXT:
                kind, value = 'text', esc(cell.value)
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                kind, value = 'number', repr(cell.value)
            elif cell.ctype == xlrd.XL_CELL_BLANK:
                kind, value = 'blank', ''
            else:
                continue
            xf = book.xf_list[cell.xf_index]
            font = book.font_list[xf.font_index]
            al, bd, bg = xf.alignment, xf.border, xf.background
            attrs = {
                'font': font.name, 'twips': font.height, 'bold': int(font.bold),
                'italic': int(font.italic), 'underline': int(font.underline_type != 0),
                'strike': int(font.struck_out), 'color': rgb(book, font.colour_index),
                'fmt': book.format_map[xf.format_key].format_str,
                'h': al.hor_align, 'v': al.vert_align, 'wrap': al.text_wrapped,
                'rot': al.rotation,
                'fill': rgb(book, bg.pattern_colour_index) if bg.fill_pattern == 1 else '',
                'left': bd.left_line_style, 'right': bd.right_line_style,
                'top': bd.top_line_style, 'bottom': bd.bottom_line_style,
                'leftcolor': rgb(book, bd.left_colour_index) if bd.left_line_style else '',
            }
            out.append('\t'.join(['cell', str(si), str(r), str(c), kind, value] +
                                 ['%s=%s' % (k, esc(str(v))) for k, v in attrs.items()]))
    for r1, r2, c1, c2 in sh.merged_cells:
        out.append('\t'.join(['merge', str(si), str(r1), str(c1), str(r2 - 1), str(c2 - 1)]))
    for c, info in sorted(sh.colinfo_map.items()):
        out.append('\t'.join(['width', str(si), str(c), str(info.width)]))
    for r, info in sorted(sh.rowinfo_map.items()):
        out.append('\t'.join(['height', str(si), str(r), str(info.height)]))
        if info.hidden:
            out.append('\t'.join(['hidden', str(si), str(r), '1']))
# xlrd keeps no page setup; its reader gives the workbook stream and where
# each sheet's records start.
raw = xlrd.open_workbook(sys.argv[1], on_demand=True)
for si, at in enumerate(raw._sh_abs_posn):
    mem = raw.mem
    pos = at
    while pos + 4 <= len(mem):
        rid, size = struct.unpack('<HH', mem[pos:pos + 4])
        body = mem[pos + 4:pos + 4 + size]
        pos += 4 + size
        if rid == 0x000A:  # EOF
            break
        if rid == 0x00A1:
            paper, scale, _, fitw, fith, flags = struct.unpack('<HHHHHH', body[:12])
            out.append('\t'.join(['setup', str(si), str(paper), str(scale),
                                  'portrait' if flags & 2 else 'landscape']))
        elif rid in (0x0026, 0x0027, 0x0028, 0x0029):
            side = {0x26: 'left', 0x27: 'right', 0x28: 'top', 0x29: 'bottom'}[rid]
            out.append('\t'.join(['margin', str(si), side, '%.4f' % struct.unpack('<d', body)[0]]))
        elif rid == 0x001B:
            n = struct.unpack('<H', body[:2])[0]
            for k in range(n):
                row = struct.unpack('<H', body[2 + 6 * k:4 + 6 * k])[0]
                out.append('\t'.join(['break', str(si), str(row), 'row']))
        elif rid == 0x0081:
            out.append('\t'.join(['fit', str(si), str(int(bool(struct.unpack('<H', body)[0] & 0x100))), 'wsbool']))
sys.stdout.write('\n'.join(out) + '\n')

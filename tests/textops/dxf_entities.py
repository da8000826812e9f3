"""Reads a DXF file with ezdxf and prints its LINE, ARC and POINT entities,
one per line, in world coordinates:

    LINE layer x1 y1 z1 x2 y2 z2
    ARC layer cx cy cz radius sx sy sz ex ey ez
    POINT layer x y z

The first line is "VERSION" and the file's DXF version. Exit status 1 when
the file cannot be read."""
import sys

import ezdxf


def fmt(values):
    return " ".join("%.6f" % v for v in values)


def main(path):
    try:
        doc = ezdxf.readfile(path)
    except (IOError, ezdxf.DXFError) as e:
        print("ERROR %s" % e)
        return 1
    print("VERSION %s" % doc.dxfversion)
    for e in doc.modelspace():
        kind = e.dxftype()
        layer = e.dxf.layer
        if kind == "LINE":
            print("LINE %s %s" % (layer, fmt(list(e.dxf.start) + list(e.dxf.end))))
        elif kind == "ARC":
            centre = e.ocs().to_wcs(e.dxf.center)
            print("ARC %s %s" % (layer, fmt(list(centre) + [e.dxf.radius] + list(e.start_point) + list(e.end_point))))
        elif kind == "POINT":
            print("POINT %s %s" % (layer, fmt(e.dxf.location)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

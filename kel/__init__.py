"""The source folder of kel, which Python finds first when it runs from
the top of the source tree: it hands over to the built module, found on
the rest of the path (build/env.sh puts its folder on PYTHONPATH), or
says how to get it.  Python 2.7 and 3 alike.
"""
# Python 2.7 would first try the imports below as kel's own submodules,
# and warn that kel, set aside while the built module loads, is not there.
from __future__ import absolute_import

import os
import sys


def _load_built_kel():
    source_top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = [entry for entry in sys.path
            if os.path.abspath(entry or os.curdir) != source_top]
    # Held here: a module that no one holds has its names cleared.
    source_kel = sys.modules.pop(__name__)
    not_built = ImportError(
        "kel is not built, or its folder is not on PYTHONPATH: from the "
        "top of the source tree, build it (sh tools/setup run) and source "
        "build/env.sh (. build/env.sh), which puts it there")
    if sys.version_info[0] >= 3:
        import importlib.machinery
        import importlib.util
        found = importlib.machinery.PathFinder.find_spec(__name__, path)
        if found is None or found.loader is None:
            raise not_built
        module = importlib.util.module_from_spec(found)
        sys.modules[__name__] = module
        try:
            found.loader.exec_module(module)
        except BaseException:
            del sys.modules[__name__]
            raise
    else:
        import imp
        try:
            found = imp.find_module(__name__, path)
        except ImportError:
            raise not_built
        try:
            imp.load_module(__name__, *found)
        finally:
            if found[0] is not None:
                found[0].close()


_load_built_kel()

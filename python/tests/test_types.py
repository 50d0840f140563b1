import ast
import importlib
import inspect
import pathlib
import re

import pytest

import inkplate
import reelwright


@pytest.mark.parametrize("package, module", [(inkplate, "_inkplate"), (reelwright, "_reelwright")])
def test_the_stubs_name_what_the_module_has(package, module):
    extension = importlib.import_module(f"{package.__name__}.{module}")
    stub = ast.parse((pathlib.Path(package.__file__).parent / f"{module}.pyi").read_text())
    named = set()
    for node in stub.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            named.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            named.add(node.target.id)
    public = {name for name in dir(extension) if not name.startswith("_")}
    assert named == public
    for node in stub.body:
        if isinstance(node, ast.FunctionDef):
            # pybind11 states its signature in the first line of the docstring.
            declared = getattr(extension, node.name).__doc__.splitlines()[0]
            assert [a.arg for a in node.args.args] == re.findall(r"(\w+): ", declared)


@pytest.mark.parametrize("call", [inkplate.text_to_bmp, reelwright.jpegs_to_swf])
def test_the_calls_are_annotated_and_documented(call):
    signature = inspect.signature(call)
    assert signature.return_annotation in (bytes, "bytes")
    first, *options = signature.parameters.values()
    assert first.kind is inspect.Parameter.POSITIONAL_OR_KEYWORD
    assert all(p.kind is inspect.Parameter.KEYWORD_ONLY and p.annotation is not inspect.Parameter.empty
               for p in options)
    for p in options:
        assert f"``{p.name}``" in call.__doc__, p.name


def test_the_defaults_are_the_hosts():
    defaults = lambda call: {p.name: p.default for p in inspect.signature(call).parameters.values()
                             if p.default is not inspect.Parameter.empty}
    assert defaults(inkplate.text_to_bmp) == {
        "width": 640, "height": 480, "font_height": 16, "direction": "auto", "output": None}
    assert defaults(reelwright.jpegs_to_swf) == {
        "width": None, "height": None, "frame_rate": 12, "frames_per_image": 12, "angles": None,
        "layout": "photo", "output": None}
    assert inkplate.DIRECTIONS == ("auto", "ltr", "rtl") and reelwright.LAYOUTS == ("photo", "export")

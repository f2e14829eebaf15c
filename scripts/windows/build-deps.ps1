# Builds the libraries Mestiva needs besides Qt from their sources, with the MSVC and Qt already on
# the PATH (a "x64 Native Tools" prompt, or ilammy/msvc-dev-cmd in CI), and installs them under
# -Prefix. Also fetches the fonts the program embeds and the licence texts of what it ships, and
# writes the CMake cache options that point at them to <Prefix>\mestiva-windows.cmake:
#   cmake -C <Prefix>\mestiva-windows.cmake -S . -B build\windows ...
param(
    [Parameter(Mandatory = $true)][string]$Prefix,
    [Parameter(Mandatory = $true)][string]$QtDir,
    [string]$QtVersion = "6.8.3"
)
$ErrorActionPreference = "Stop"

# Versions: bump here, and in the cache key of .github/workflows/windows.yml.
$sources = @(
    @{ Name = "qcoro"; Url = "https://github.com/qcoro/qcoro.git"; Tag = "v0.11.0";
       Options = @("-DUSE_QT_VERSION=6", "-DBUILD_TESTING=OFF", "-DQCORO_BUILD_EXAMPLES=OFF",
                   "-DQCORO_WITH_QTDBUS=OFF", "-DQCORO_WITH_QML=OFF", "-DQCORO_WITH_QTQUICK=OFF",
                   "-DQCORO_WITH_QTWEBSOCKETS=OFF") },
    @{ Name = "qtkeychain"; Url = "https://github.com/frankosterfeld/qtkeychain.git"; Tag = "0.15.0";
       Options = @("-DBUILD_WITH_QT6=ON", "-DBUILD_TRANSLATIONS=OFF", "-DBUILD_TEST_APPLICATION=OFF") },
    @{ Name = "simdjson"; Url = "https://github.com/simdjson/simdjson.git"; Tag = "v3.10.1";
       Options = @("-DSIMDJSON_DEVELOPER_MODE=OFF", "-DBUILD_SHARED_LIBS=OFF") },
    @{ Name = "nlohmann-json"; Url = "https://github.com/nlohmann/json.git"; Tag = "v3.11.3";
       Options = @("-DJSON_BuildTests=OFF", "-DJSON_Install=ON") }
)

function Invoke-Checked {
    param([string]$Program, [string[]]$Arguments)
    & $Program @Arguments
    if ($LASTEXITCODE -ne 0) { throw "$Program $($Arguments -join ' ') failed ($LASTEXITCODE)" }
}

New-Item -ItemType Directory -Force -Path $Prefix | Out-Null
$work = Join-Path $Prefix "src"
New-Item -ItemType Directory -Force -Path $work | Out-Null

foreach ($source in $sources) {
    $dir = Join-Path $work $source.Name
    if (-not (Test-Path $dir)) {
        Invoke-Checked git @("clone", "--depth", "1", "--branch", $source.Tag, $source.Url, $dir)
    }
    $build = Join-Path $dir "build"
    Invoke-Checked cmake (@("-S", $dir, "-B", $build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                           "-DCMAKE_INSTALL_PREFIX=$Prefix", "-DCMAKE_PREFIX_PATH=$QtDir") + $source.Options)
    Invoke-Checked cmake @("--build", $build)
    Invoke-Checked cmake @("--install", $build)
}

# Fonts: Roboto (its static faces) and the Material icon font, as the Debian build takes them from
# fonts-roboto-unhinted and fonts-material-design-icons-iconfont.
$fonts = Join-Path $Prefix "fonts"
New-Item -ItemType Directory -Force -Path $fonts | Out-Null
$roboto = Join-Path $fonts "roboto"
if (-not (Test-Path (Join-Path $roboto "Roboto-Regular.ttf"))) {
    $zip = Join-Path $fonts "roboto-unhinted.zip"
    Invoke-WebRequest "https://github.com/googlefonts/roboto/releases/download/v2.138/roboto-unhinted.zip" -OutFile $zip
    Expand-Archive $zip -DestinationPath $roboto -Force
    # The faces may sit in a folder inside the archive: bring them up.
    Get-ChildItem $roboto -Recurse -Filter "Roboto-*.ttf" | Move-Item -Destination $roboto -Force
}
$icons = Join-Path $fonts "MaterialIcons-Regular.ttf"
if (-not (Test-Path $icons)) {
    Invoke-WebRequest "https://raw.githubusercontent.com/google/material-design-icons/master/font/MaterialIcons-Regular.ttf" -OutFile $icons
}

# Licence texts, one file per component as the About screen lists them (cmake/ThirdParty.cmake).
$licences = Join-Path $Prefix "licenses"
New-Item -ItemType Directory -Force -Path $licences | Out-Null
function Get-Text([string]$Url) { (Invoke-WebRequest $Url -UseBasicParsing).Content }
function First-File([string]$Dir, [string[]]$Names) {
    foreach ($name in $Names) {
        $path = Join-Path $Dir $name
        if (Test-Path $path) { return $path }
    }
    throw "No licence file in $Dir (looked for $($Names -join ', '))"
}
$qtTag = "v$QtVersion"
$lgpl = Get-Text "https://raw.githubusercontent.com/qt/qtbase/$qtTag/LICENSES/LGPL-3.0-only.txt"
$gpl3 = Get-Text "https://raw.githubusercontent.com/qt/qtbase/$qtTag/LICENSES/GPL-3.0-only.txt"
$gpl2 = Get-Text "https://raw.githubusercontent.com/qt/qtbase/$qtTag/LICENSES/GPL-2.0-only.txt"
$qtNotice = "Qt $QtVersion, Copyright (C) The Qt Company Ltd. and other contributors.`r`n" +
            "Licensed under LGPL-3.0-only OR GPL-2.0-only OR GPL-3.0-only.`r`n`r`n"
Set-Content -Encoding utf8 (Join-Path $licences "qt.txt") ($qtNotice + $lgpl + "`r`n" + $gpl3 + "`r`n" + $gpl2)
Set-Content -Encoding utf8 (Join-Path $licences "qt-svg.txt") ($qtNotice.Replace("Qt $QtVersion", "Qt SVG $QtVersion") + $lgpl + "`r`n" + $gpl3 + "`r`n" + $gpl2)
Set-Content -Encoding utf8 (Join-Path $licences "qt-charts.txt") ("Qt Charts $QtVersion, Copyright (C) The Qt Company Ltd.`r`nLicensed under GPL-3.0-only.`r`n`r`n" + $gpl3)
Copy-Item (First-File (Join-Path $work "qcoro") @("LICENSE", "LICENSES\MIT.txt")) (Join-Path $licences "qcoro.txt")
Copy-Item (First-File (Join-Path $work "qtkeychain") @("COPYING", "LICENSE", "LICENSES\BSD-2-Clause.txt", "LICENSES\BSD-3-Clause.txt")) (Join-Path $licences "qtkeychain.txt")
Copy-Item (First-File (Join-Path $work "simdjson") @("LICENSE")) (Join-Path $licences "simdjson.txt")
Copy-Item (First-File (Join-Path $work "nlohmann-json") @("LICENSE.MIT", "LICENSE")) (Join-Path $licences "nlohmann-json.txt")
Set-Content -Encoding utf8 (Join-Path $licences "roboto.txt") (Get-Text "https://raw.githubusercontent.com/googlefonts/roboto/main/LICENSE")
Set-Content -Encoding utf8 (Join-Path $licences "material-icons.txt") (Get-Text "https://raw.githubusercontent.com/google/material-design-icons/master/LICENSE")

# The cache options for Mestiva's configure step.
$slash = { param($p) $p.Replace('\', '/') }
$cache = @(
    "set(MESTIVA_ROBOTO_DIR `"$(& $slash $roboto)`" CACHE PATH `"`")",
    "set(MESTIVA_MATERIAL_ICONS_FONT `"$(& $slash $icons)`" CACHE FILEPATH `"`")"
)
foreach ($id in @("qt", "qt-svg", "qt-charts", "qcoro", "simdjson", "nlohmann-json", "qtkeychain", "roboto", "material-icons")) {
    $var = "MESTIVA_LICENSE_FILE_" + $id.ToUpper().Replace("-", "_")
    $cache += "set($var `"$(& $slash (Join-Path $licences "$id.txt"))`" CACHE FILEPATH `"`")"
}
Set-Content -Encoding ascii (Join-Path $Prefix "mestiva-windows.cmake") ($cache -join "`r`n")
Write-Host "Dependencies in $Prefix; configure with -C $(Join-Path $Prefix 'mestiva-windows.cmake')"

#!/usr/bin/python3
"""Signs requests with botocore's own S3 signer (Signature Version 4), for the signer's test.

usage: sigv4_botocore.py FILE    FILE: a JSON list of {"method", "url", "headers": [[name, value]…],
                                 "body", "date" ("20260131T123456Z"), "access", "secret", "region"}
Prints a JSON list of {"canonicalRequest", "stringToSign", "signature", "authorization"}, one per
request, in order.
"""
import datetime
import json
import sys
from unittest import mock

import botocore.auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials


def sign(case):
    request = AWSRequest(method=case['method'], url=case['url'], data=case['body'].encode())
    for name, value in case['headers']:
        request.headers[name] = value
    auth = botocore.auth.S3SigV4Auth(Credentials(case['access'], case['secret']), 's3', case['region'])
    seen = {}

    def record(name, step):
        def wrapped(*args):
            seen[name] = step(*args)
            return seen[name]
        return wrapped

    auth.canonical_request = record('canonicalRequest', auth.canonical_request)
    auth.string_to_sign = record('stringToSign', auth.string_to_sign)
    auth.signature = record('signature', auth.signature)
    fixed = datetime.datetime.strptime(case['date'], '%Y%m%dT%H%M%SZ')

    class At(datetime.datetime):
        @classmethod
        def utcnow(cls):
            return fixed

    with mock.patch.object(botocore.auth.datetime, 'datetime', At):
        auth.add_auth(request)
    seen['authorization'] = request.headers['Authorization']
    return seen


with open(sys.argv[1], encoding='utf-8') as cases:
    print(json.dumps([sign(case) for case in json.load(cases)]))
